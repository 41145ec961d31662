// The C entry of every program built on the engine: the program itself is
// its registered application class.

#include "app/application.h"

int main(int argc, char **argv)
{
    return Orv::Application::run(argc, argv);
}
