// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <map>
#include <optional>
#include <string>

namespace tolvarin {

// The block device under a mount, named as udev names it where it can.
struct DeviceFacts {
    QString name;  // "sda1", "loop0", "nvme0n1p2"
    std::optional<QString> model;
    std::optional<QString> vendor;
    std::optional<bool> rotational;
    std::optional<QString> bus;     // "usb", "ata", "scsi", "nvme", "virtio", "mmc"
    std::optional<QString> serial;  // the drive's own serial number
};

// What udev and the kernel tell of a block device, as they write it.
struct DeviceReport {
    std::string name;  // the kernel's name of the device itself, a partition's own
    // The whole disk's udev properties (ID_VENDOR, ID_MODEL_ENC, ID_SERIAL_SHORT, ID_BUS...);
    // only the kernel's few (DEVNAME, MAJOR...) where udev keeps no data of the disk.
    std::map<std::string, std::string> properties;
    // The hardware database's entry for the unit that is the drive: the USB device of a stick,
    // the PCI function of an NVMe or virtio disk; empty for a disk behind a controller (SATA),
    // whose PCI entry names the controller and not the disk.
    std::map<std::string, std::string> database;
    std::string bus;  // the bus the kernel shows the disk on; empty where none (loop)
    // The disk's own attributes in sysfs.
    std::optional<std::string> vendor;
    std::optional<std::string> model;
    std::optional<std::string> serial;
    std::optional<std::string> rotational;  // "0" or "1"
};

// The facts a report gives. The vendor comes from the hardware database first: a drive's own
// vendor string is often a placeholder of the bridge or the bus ("Generic", "ATA") or a raw PCI
// id ("0x1af4"). The model comes from the drive itself first: the database's model names the id,
// which for many drives is their controller's ("NVMe SSD Controller SM981").
DeviceFacts deviceFactsOf(const DeviceReport& report);

}  // namespace tolvarin
