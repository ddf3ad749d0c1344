// A program whose code needs SSE: its floating-point arithmetic is compiled for the Pentium
// III's registers.
int main(int argc, char**)
{
    volatile float x = static_cast<float>(argc);
    const float y = x * 1.5f + 0.25f;
    return y > 2.0f ? 1 : 0;
}
