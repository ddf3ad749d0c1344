// A DLL that no system folder holds: the DLL search test copies it into the current folder.
extern "C" __declspec(dllexport) int NestwatchSearchProbe()
{
    return 1;
}
