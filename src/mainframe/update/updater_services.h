#pragma once
// The updater: initialised with the product name and the four-number version, asked to check the
// configured source on its own thread, released at exit.

#include <QByteArray>
#include <QString>

inline void kvrenew_init(const QString& /*product*/, const QByteArray& /*version*/) {}
inline void kvrenew_update(const QString& /*source*/) {}
inline void kvrenew_exit() {}
