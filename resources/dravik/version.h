// The tool set's own name and version, shown by the about box.
#pragma once

constexpr const char* kToolSetName = "Quillbar 工程图工具集";
constexpr const char* kToolSetVersionText = "版本 1.0.0";
