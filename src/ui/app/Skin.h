#pragma once

// The window skin: the Fusion style with the program's blue colour scheme, or (switched off)
// the platform's own style and palette as they were before the skin was first applied.
namespace Skin {
void apply(bool on);
bool isOn();
}
