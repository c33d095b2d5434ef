/*
 * Passes the command line to app_main and returns its exit status.
 */
#include "gui/startup.hpp"

int main(int argc, char** argv) { return brimlet::gui::app_main(argc, argv); }
