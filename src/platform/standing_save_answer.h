#pragma once
// What the Close All prompt already answered for every modified window.

enum class StandingSaveAnswer { Ask, Save, Discard, Cancel };
