#include "app/runner.hpp"

int main(int argc, char** argv) { return teka::run_program(argc, argv); }
