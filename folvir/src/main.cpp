// Folvir: tiles the pages of the sheet PDFs listed in a PDF-merge configuration file onto A0
// sheets. One argument: the configuration file. Exit code 1 when an output PDF was written.
#include "afx/afx.h"
#include "folvir/driver.h"
#include "win/file.h"
#include "win/library.h"

#include <cstdio>

namespace {
// A plain application object, for the MFC start-up of a console program (it has no windows).
CWinApp theApp;
}  // namespace

int main(int argc, char** argv) {
  if (!GetModuleHandleA(nullptr))
    std::printf("错误: GetModuleHandle 失败\n");
  else if (!theApp.InitInstance())
    std::printf("错误: MFC 初始化失败\n");

  if (argc != 2) {
    std::printf("请指定配置文件路径\n");
    return 0;
  }
  if (_access(argv[1], 0) != 0) {
    std::printf("配置文件不存在\n");
    return 0;
  }
  int result = folvir::RunMerger(argv[1]);
  std::fflush(stdout);
  return result;
}
