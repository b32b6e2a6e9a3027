/*
 * Runs the application and hands its result to `Application::endProcess`.
 */
#include "application.h"

int main(int argc, char **argv)
{
    Application::endProcess(Application::run(argc, argv));
}
