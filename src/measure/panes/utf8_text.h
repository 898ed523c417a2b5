#pragma once
// UTF-8 of table texts appended to one reused buffer: the exports convert thousands of short
// texts, most of them plain ASCII numbers, and a new array per text would cost more than the text.

#include <QStringView>

#include <string>

void AppendUtf8(std::string& out, QStringView text);
