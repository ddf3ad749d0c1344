// A program whose code holds a conditional move where it is built for the Pentium Pro, and none
// where it is built for the Pentium.
int main(int argc, char**)
{
    volatile int a = argc, b = 3;
    const int x = a, y = b;
    return x > y ? x : y;
}
