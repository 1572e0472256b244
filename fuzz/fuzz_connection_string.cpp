// The connection-string parser: any text, and what it reads back from its own text.
#include "core/data/Db.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = fuzzInput::asText(data, size);
    (void)db::parseConnectionString(text);
    // A path and password made into a text come back as they were.
    const qsizetype cut = text.size() / 2;
    const QString path = text.left(cut), password = text.mid(cut);
    const auto back = db::parseConnectionString(db::makeConnectionString(path, password));
    if (!path.isEmpty() && back && (back->dataSource != path || back->password != password))
        __builtin_trap();
    return 0;
}
