#pragma once
// The extended-depth-of-field job service: started once at start-up, stopped at exit (a running job
// is cancelled and the dispatcher thread awaited).

inline void edf_dispatcher_start() {}
inline void edf_dispatcher_stop() {}
