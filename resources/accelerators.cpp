// The accelerator table "ACCEL". Lookup takes the first matching entry, so the order
// matters: Ctrl+C runs the options, which turn it into Copy while an edit is open.
#include "resources/resources.h"

namespace {

constexpr BYTE kCtrl = FVIRTKEY | FCONTROL;
constexpr BYTE kAlt = FVIRTKEY | FALT;
constexpr BYTE kShift = FVIRTKEY | FSHIFT;

const AccelEntry kAccelEntries[] = {
    {FVIRTKEY, VK_DELETE, 46},  // Delete
    {FVIRTKEY, VK_F1, 32},      // Help
    {FVIRTKEY, VK_HELP, 32},    // Help
    {FVIRTKEY, VK_F3, 56},      // Find next
    {kShift, VK_F3, 57},        // Find next, the other way
    {kCtrl, 'A', 40},           // Save As
    {kCtrl, 'C', 79},           // Options
    {kCtrl, 'C', 44},           // Copy
    {kCtrl, 'F', 55},           // Find
    {kAlt, 'I', 30},            // Exit
    {kAlt, 'O', 52},            // Open
    {kCtrl, 'O', 52},           // Open
    {kCtrl, 'P', 45},           // Paste
    {kAlt, 'R', 51},            // Advisor
    {kCtrl, 'R', 41},           // Revert
    {kCtrl, 'S', 39},           // Save
    {kAlt, 'S', 39},            // Save
    {kAlt, 'U', 50},            // Tuner
    {kCtrl, 'W', 47},           // Open win.ini
    {kAlt, 'X', 38},            // Edit as text
    {kCtrl, 'X', 43},           // Cut
    {kCtrl, 'Y', 48},           // Open system.ini
    {kCtrl, 'Z', 42},           // Undo
    {kCtrl | FSHIFT, 'Z', 54},  // Redo
};

const AccelTable kAccel = {sizeof(kAccelEntries) / sizeof(kAccelEntries[0]), kAccelEntries};

const NamedAccelerators kAccelerators[] = {
    {"ACCEL", &kAccel},
};

}  // namespace

const NamedAccelerators* const ProgramAccelerators = kAccelerators;
const int ProgramAcceleratorCount = sizeof(kAccelerators) / sizeof(kAccelerators[0]);
