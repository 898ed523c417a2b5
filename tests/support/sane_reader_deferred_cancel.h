#pragma once

// Whether a library that looks up pthread_setcanceltype finds the deferring one of this program.
bool SaneReaderCancelIsDeferred();
