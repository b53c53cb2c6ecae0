// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/udev_report.h"

#include <libudev.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace tolvarin {

namespace {

struct UdevRelease {
    void operator()(udev* context) const { udev_unref(context); }
    void operator()(udev_device* device) const { udev_device_unref(device); }
    void operator()(udev_hwdb* hwdb) const { udev_hwdb_unref(hwdb); }
};
using UdevContext = std::unique_ptr<udev, UdevRelease>;
using UdevDevice = std::unique_ptr<udev_device, UdevRelease>;
using UdevHwdb = std::unique_ptr<udev_hwdb, UdevRelease>;

std::optional<std::string> text(const char* value) {
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

bool is(const char* value, const char* expected) {
    return value != nullptr && std::strcmp(value, expected) == 0;
}

std::map<std::string, std::string> entries(udev_list_entry* first) {
    std::map<std::string, std::string> out;
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, first) {
        const char* value = udev_list_entry_get_value(entry);
        out.emplace(udev_list_entry_get_name(entry), value != nullptr ? value : "");
    }
    return out;
}

// The USB device among `disk`'s ancestors, as the hardware database keys it ("usb:v0781p5567"),
// the way udev's own lookup for USB devices writes it.
std::optional<std::string> usbKey(udev_device* usb) {
    const char* vendor = udev_device_get_sysattr_value(usb, "idVendor");
    const char* product = udev_device_get_sysattr_value(usb, "idProduct");
    if (vendor == nullptr || product == nullptr) return std::nullopt;
    char key[32];
    std::snprintf(key, sizeof key, "usb:v%04lXp%04lX", std::strtoul(vendor, nullptr, 16),
                  std::strtoul(product, nullptr, 16));
    return std::string(key);
}

// The bus `disk` sits on, and the key of the unit that is the drive in the hardware database.
struct Unit {
    std::string bus;
    std::optional<std::string> databaseKey;
};

Unit unitOf(udev_device* disk) {
    Unit unit;
    if (udev_device* usb =
            udev_device_get_parent_with_subsystem_devtype(disk, "usb", "usb_device")) {
        unit.bus = "usb";
        unit.databaseKey = usbKey(usb);
        return unit;
    }
    udev_device* parent = udev_device_get_parent(disk);
    if (parent == nullptr) return unit;
    const char* subsystem = udev_device_get_subsystem(parent);
    if (subsystem == nullptr) return unit;
    unit.bus = subsystem;
    if (is(subsystem, "nvme-subsystem")) unit.bus = "nvme";
    if (is(subsystem, "scsi")) {
        // libata names its ports "ata1", "ata2"...: a SATA disk shows as a SCSI one below it.
        for (udev_device* up = parent; up != nullptr; up = udev_device_get_parent(up)) {
            const char* name = udev_device_get_sysname(up);
            if (name != nullptr && std::strncmp(name, "ata", 3) == 0) unit.bus = "ata";
        }
    }
    // An NVMe or virtio disk is its PCI function; a SATA or SCSI disk is not its controller.
    if (unit.bus == "nvme" || unit.bus == "virtio") {
        if (udev_device* pci = udev_device_get_parent_with_subsystem_devtype(disk, "pci", nullptr))
            unit.databaseKey = text(udev_device_get_sysattr_value(pci, "modalias"));
    }
    return unit;
}

}  // namespace

std::optional<DeviceReport> readDeviceReport(dev_t number) {
    const UdevContext context(udev_new());
    if (!context) return std::nullopt;
    const UdevDevice device(udev_device_new_from_devnum(context.get(), 'b', number));
    if (!device) return std::nullopt;
    DeviceReport report;
    if (const char* name = udev_device_get_sysname(device.get())) report.name = name;
    // A partition's model, vendor and queue belong to the disk that holds it; the disk is owned
    // by the partition's object.
    udev_device* disk = device.get();
    if (is(udev_device_get_devtype(disk), "partition")) {
        disk = udev_device_get_parent_with_subsystem_devtype(disk, "block", "disk");
        if (disk == nullptr) return report;
    }
    report.properties = entries(udev_device_get_properties_list_entry(disk));
    report.rotational = text(udev_device_get_sysattr_value(disk, "queue/rotational"));
    report.serial = text(udev_device_get_sysattr_value(disk, "serial"));
    if (udev_device* parent = udev_device_get_parent(disk)) {
        report.vendor = text(udev_device_get_sysattr_value(parent, "vendor"));
        report.model = text(udev_device_get_sysattr_value(parent, "model"));
        if (!report.serial) report.serial = text(udev_device_get_sysattr_value(parent, "serial"));
    }
    const Unit unit = unitOf(disk);
    report.bus = unit.bus;
    if (unit.databaseKey) {
        const UdevHwdb hwdb(udev_hwdb_new(context.get()));
        if (hwdb) {
            report.database = entries(
                udev_hwdb_get_properties_list_entry(hwdb.get(), unit.databaseKey->c_str(), 0));
        }
    }
    return report;
}

}  // namespace tolvarin
