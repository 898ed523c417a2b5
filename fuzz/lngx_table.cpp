// A translation file as an installation (or a user) may leave it, loaded and its texts used the way
// the program uses them: looked up and filled in.
#include "fuzz_input_file.h"

#include "sdk/lngx/lngx.h"

#include <QDir>
#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QString folder = QDir::temp().filePath(QStringLiteral("scope-fuzz-lang-%1").arg(::getpid()));
    static const bool made = QDir().mkpath(folder + QStringLiteral("/en"));
    if (!made)
        return 0;
    {
        QFile f(folder + QStringLiteral("/en/texts.lang"));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    lngx_init(folder, QStringLiteral("en"));
    for (const char* key : {"ids_downloadtoolarge", "ids_filenofound", "IDD_PROGRESS", "a", ""}) {
        const QString text = lngx_string(key);
        (void)text.arg(QStringLiteral("x")).arg(42).arg(2.5);
    }
    (void)lngx_list();
    return 0;
}
