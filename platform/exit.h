#pragma once

// The end of a DOS program run from anywhere inside it: the program's exits, a confirmed quit, a
// machine reset or an exhausted key script throw this, and the runner catches it in main. It is the
// only exception the system and the platform use.

namespace platform {

struct ProgramExit {
  int status = 0;
};

// Thrown as ProgramExit{kKeyScriptExhausted} when a headless run waits for a key the script no
// longer has.
inline constexpr int kKeyScriptExhausted = 125;

// Thrown as ProgramExit{kMachineRestart} when a program jumps to the processor's reset entry
// FFFF:0000: the run ends as the machine restarts.
inline constexpr int kMachineRestart = 123;

}  // namespace platform
