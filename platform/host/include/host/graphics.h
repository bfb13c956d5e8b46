// The graphics window: its size and matrices as the kit reports them, and the off-screen OpenGL
// context (OSMesa) that is current while notification 26 runs, whose pixels can be saved as PNG.
#pragma once

#include <string>
#include <vector>

#include "host/drawing.h"
#include "host/kit.h"

extern "C" {
// The current window's id; NV without a window.
ProError ProWindowCurrentGet(int* window_id);
// The window's size as fractions of the screen (1920 x 1080); -1 is the current window. NV
// without such a window.
ProError ProGraphicWindowSizeGet(int window_id, double* width, double* height);
// The current window's matrix; NV without a window.
ProError ProWindowCurrentMatrixGet(KitMatrix matrix);
// The view matrix of the window showing the model (the view argument is not read); NF when no
// window shows it.
ProError ProViewMatrixGet(ProMdl mdl, ProView view, KitMatrix matrix);
}

namespace host {

// Session side (tests and scripts): the current window's size and matrices. False without a
// current window or for a size outside 0..1.
bool SetWindowSize(double width, double height);
bool SetWindowMatrix(const double matrix[4][4]);
bool SetViewMatrix(const double matrix[4][4]);

// The pixels of the last repaint: RGBA, top row first; empty when the last repaint had no
// window or a window of no pixels.
struct WindowPixels {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;
};
const WindowPixels& LastRepaintPixels();
// Writes the last repaint's pixels as PNG; false (error set) when there are none or the file
// cannot be written.
bool SaveRepaintPng(const std::string& path_utf8, std::string* error);

}  // namespace host
