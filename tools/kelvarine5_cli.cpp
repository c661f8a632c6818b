// The command-line host over the product's plug-in object.
#include <cstdio>

#include "common/VnPluginC.h"
#include "tools/CliHost.h"

int main(int argc, char** argv) { return RunCliHost(argc, argv, gPlugin, stdout, stderr); }
