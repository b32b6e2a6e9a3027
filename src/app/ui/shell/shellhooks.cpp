/*
 * Keeps one process-wide set of hooks, made unset on the first call.
 */
#include "shellhooks.h"

ShellHooks &shellHooks()
{
    static ShellHooks hooks;
    return hooks;
}
