#pragma once
// FFTW takes 4-12 ms to choose how to compute a transform of a size it has not met in this process,
// even when told to estimate; a small stack's planning took longer than its transforms did. FFTW
// can write its choices (its "wisdom") out and read them back: they are kept in a file between
// runs, so a job at a frame size met before plans almost at once. The plans made from them are the
// ones the planner made, so a job's result does not change from one run to the next.

#include <fftw3.h>

#include <filesystem>
#include <functional>
#include <string_view>

// Where the choices are kept; an empty path (the default) keeps none. Set before the dispatcher
// starts.
void edf_set_fftw_wisdom_file(const std::filesystem::path& path);
// Whether choices are kept in a file: only then is it worth timing the candidates for a transform
// (a second or so per size, paid once on this machine) rather than estimating.
bool EdfKeepsFftwWisdom();

// Reads the file's choices into the planner once per path. Threaded planning must be set up first:
// the choices name its solvers, and FFTW refuses choices made under another set of them.
void EdfReadFftwWisdom();
// Writes the planner's choices to the file when it holds choices the file does not.
void EdfWriteFftwWisdom();

// The planner flags of the fusion's transforms. They are estimated, and an estimate takes any
// choice the planner holds for a part of its transform (a row or column pass of some length and
// stride), timed ones included: had the registration's timed plans (in place, like the fusion's)
// left such a choice, the fusion would be planned differently once the choices were kept from an
// earlier run, and its composite would change by a level here and there. FFTW takes a choice for a
// plan only where the choice was made under every restriction the plan asks for: a restriction the
// registration's plans do not ask for keeps the two apart. Conserving memory costs these
// transforms nothing (measured at 576 x 576 and 648 x 486).
constexpr unsigned kEdfFusionPlanFlags = FFTW_ESTIMATE | FFTW_CONSERVE_MEMORY;

// A plan made by `plan` with the given planner flags, from the kept choices alone when they answer
// it (the plan the planner would make from them), else by the planner. Only a plan the kept choices
// did not answer makes the next write look at the planner's choices: writing them out to compare
// cost every job a fiftieth of a two-frame job's instructions. The caller holds the planner lock.
fftwf_plan EdfPlanFromKeptChoices(unsigned flags, const std::function<fftwf_plan(unsigned)>& plan);

// Hands a text of kept choices to the planner; false, and the planner back to no kept choices,
// when FFTW does not take it (damaged, or from another FFTW or processor).
bool EdfImportFftwWisdom(std::string_view text);
