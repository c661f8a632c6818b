// The command-line host over the product's plug-in object, with the product's report.
#include <cstdio>

#include "common/VnPluginC.h"
#include "tools/CliHost.h"
#include "tools/KvCliReport.h"

int main(int argc, char** argv) {
  KvCliReport report;
  return RunCliHost(argc, argv, gPlugin, &report, stdout, stderr);
}
