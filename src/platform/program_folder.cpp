#include "platform/program_folder.h"

#include <unistd.h>

#include <string>
#include <vector>

namespace tolvarin {

QString executableFolder() {
    std::vector<char> buffer(4096);
    for (;;) {
        ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) return QStringLiteral(".");
        if (static_cast<std::size_t>(length) < buffer.size()) {
            std::string path(buffer.data(), static_cast<std::size_t>(length));
            // The folder of "/tolvarin" is "" so that appending "/File.tmp" still names it.
            return QString::fromUtf8(path.substr(0, path.rfind('/')).c_str());
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace tolvarin
