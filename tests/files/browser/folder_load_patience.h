#pragma once

// How long a browser test waits for a folder to load: only a guard against a hang. Images are
// decoded at idle priority, which yields to every other thread: with every core busy, a 4000 x 3000
// picture took over a minute and a folder can take minutes.
constexpr int kLoadPatienceMs = 600000;
