#pragma once
// Per-run static state: whatever a subsystem keeps in statics for the length of a run (cached
// tables, the chosen instrument's voices, singletons' instances) registers its reset beside the
// state, and one call puts all of it back as a new process has it. Tests and benchmarks run many
// engines in one process and call resetStatics() before each engine and after it is gone.

namespace engine {

/// Registers `reset`, which puts one piece of static state back to its start-of-process value;
/// called once from a namespace-scope initialiser in the file that holds the state. Returns
/// true, so it can initialise that file's registration constant.
bool registerStaticReset(void (*reset)());
/// Runs every registered reset, in registration order. Never called while an engine runs.
void resetStatics();

}  // namespace engine
