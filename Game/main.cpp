/*
 * Process entry point; returns whatever ZEL::ProgramEntry returns as the exit code.
 */
#include "GameEntry.h"

int main()
{
    return ZEL::ProgramEntry();
}
