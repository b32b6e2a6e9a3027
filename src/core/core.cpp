// The core library gathers its areas; this unit only gives it a name of its own.
namespace Nimbrel {
const char *coreVersion()
{
    return "0.1.0";
}
}
