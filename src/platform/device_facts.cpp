// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/device_facts.h"

#include "platform/mount_table.h"

#include <initializer_list>

namespace tolvarin {

namespace {

// Turns the raw strings of a device report into facts to show. deviceFactsOf() lists the
// candidates for a fact in order of preference, and firstOf() takes the first that is present.
// Text that is empty or only white space is made absent here, so a blank entry gives way to the
// next candidate instead of hiding it.
std::optional<QString> cleaned(const std::string& value) {
    const QString text = QString::fromUtf8(value.c_str()).trimmed();
    if (text.isEmpty()) return std::nullopt;
    return text;
}

std::optional<QString> cleaned(const std::optional<std::string>& value) {
    return value ? cleaned(*value) : std::nullopt;
}

std::optional<QString> property(const std::map<std::string, std::string>& properties,
                                const char* key) {
    const auto found = properties.find(key);
    return found == properties.end() ? std::nullopt : cleaned(found->second);
}

// udev keeps a string as the device gave it in ID_*_ENC, with "\x20" escapes, and a form for
// file names in ID_*, with blanks made underscores: the first is the name to show.
std::optional<QString> ownString(const std::map<std::string, std::string>& properties,
                                 const std::string& key) {
    const auto encoded = properties.find(key + "_ENC");
    if (encoded != properties.end()) {
        // An encoded string that is blank once unescaped does not end the search; the plain form
        // is tried next.
        if (std::optional<QString> text = cleaned(unescapeUdevLabel(encoded->second))) return text;
    }
    return property(properties, key.c_str());
}

// The candidates are all worked out before the call, so their order sets preference only. With
// none present the fact stays empty.
std::optional<QString> firstOf(std::initializer_list<std::optional<QString>> values) {
    for (const std::optional<QString>& value : values) {
        if (value) return value;
    }
    return std::nullopt;
}

}  // namespace

DeviceFacts deviceFactsOf(const DeviceReport& report) {
    const std::map<std::string, std::string>& p = report.properties;
    DeviceFacts facts;
    facts.name = QString::fromUtf8(report.name.c_str());
    facts.vendor = firstOf({property(p, "ID_VENDOR_FROM_DATABASE"),
                            property(report.database, "ID_VENDOR_FROM_DATABASE"),
                            ownString(p, "ID_VENDOR"), cleaned(report.vendor)});
    // If the drive's udev strings are blank and sysfs gives "Disk 1 ", the model is "Disk 1" and
    // the database names are not used.
    facts.model = firstOf({ownString(p, "ID_MODEL"), cleaned(report.model),
                           property(p, "ID_MODEL_FROM_DATABASE"),
                           property(report.database, "ID_MODEL_FROM_DATABASE")});
    facts.serial = firstOf({property(p, "ID_SERIAL_SHORT"), cleaned(report.serial)});
    facts.bus = firstOf({property(p, "ID_BUS"), cleaned(report.bus)});
    // An empty optional equals neither string, so the value is there to be read below. Other text
    // leaves the fact unknown instead of passing for false.
    if (report.rotational == "0" || report.rotational == "1")
        facts.rotational = *report.rotational == "1";
    return facts;
}

}  // namespace tolvarin
