// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/device_facts.h"

#include <gtest/gtest.h>

namespace tolvarin {
namespace {

using Properties = std::map<std::string, std::string>;

struct FactsCase {
    const char* what;
    DeviceReport report;
    // The facts expected; nullptr where none is.
    const char* vendor;
    const char* model;
    const char* bus;
    const char* serial;
    std::optional<bool> rotational;
};

void PrintTo(const FactsCase& c, std::ostream* out) { *out << c.what; }

class DeviceFactsOf : public ::testing::TestWithParam<FactsCase> {};

std::optional<QString> expected(const char* value) {
    if (value == nullptr) return std::nullopt;
    return QString::fromUtf8(value);
}

TEST_P(DeviceFactsOf, NameTheDriveByUdevBeforeTheKernel) {
    const FactsCase& c = GetParam();
    const DeviceFacts facts = deviceFactsOf(c.report);
    EXPECT_EQ(facts.name, QString::fromStdString(c.report.name));
    EXPECT_EQ(facts.vendor, expected(c.vendor));
    EXPECT_EQ(facts.model, expected(c.model));
    EXPECT_EQ(facts.bus, expected(c.bus));
    EXPECT_EQ(facts.serial, expected(c.serial));
    EXPECT_EQ(facts.rotational, c.rotational);
}

DeviceReport report(std::string name, Properties properties, Properties database,
                    std::string bus = {}, std::optional<std::string> vendor = {},
                    std::optional<std::string> model = {}, std::optional<std::string> serial = {},
                    std::optional<std::string> rotational = {}) {
    return {std::move(name),   std::move(properties), std::move(database), std::move(bus),
            std::move(vendor), std::move(model),      std::move(serial),   std::move(rotational)};
}

const Properties kKernelOnly{{"DEVNAME", "/dev/vda"}, {"DEVTYPE", "disk"}, {"MAJOR", "254"}};

INSTANTIATE_TEST_SUITE_P(
    Drives, DeviceFactsOf,
    ::testing::Values(
        // libata shows a SATA disk as a SCSI one whose vendor is the bus's placeholder; udev's
        // ata_id gives no vendor, so the kernel's placeholder stays.
        FactsCase{"sata_disk_udev",
                  report("sda1",
                         {{"ID_BUS", "ata"},
                          {"ID_MODEL", "Samsung_SSD_860_EVO_500GB"},
                          {"ID_MODEL_ENC", "Samsung\\x20SSD\\x20860\\x20EVO\\x20500GB\\x20\\x20"},
                          {"ID_SERIAL_SHORT", "S3Z1NB0K123456X"}},
                         {}, "ata", "ATA     ", "Samsung SSD 860 ", std::nullopt, "0"),
                  "ATA", "Samsung SSD 860 EVO 500GB", "ata", "S3Z1NB0K123456X", false},
        // A stick's bridge calls itself "Generic-"; the USB id names its maker.
        FactsCase{"usb_stick_udev",
                  report("sdb1",
                         {{"ID_BUS", "usb"},
                          {"ID_VENDOR", "Generic-"},
                          {"ID_VENDOR_ENC", "Generic-"},
                          {"ID_MODEL", "Flash_Disk"},
                          {"ID_MODEL_ENC", "Flash\\x20Disk\\x20\\x20\\x20\\x20"},
                          {"ID_SERIAL_SHORT", "4C530001230617117245"}},
                         {{"ID_VENDOR_FROM_DATABASE", "SanDisk Corp."},
                          {"ID_MODEL_FROM_DATABASE", "Cruzer Blade"}},
                         "usb", "Generic-", "Flash Disk      ", std::nullopt, "1"),
                  "SanDisk Corp.", "Flash Disk", "usb", "4C530001230617117245", true},
        // Without ID_*_ENC the file-name form is what udev has.
        FactsCase{
            "usb_vendor_without_encoded_form",
            report("sdc", {{"ID_VENDOR", "Kingston"}, {"ID_MODEL", "DataTraveler_3.0"}}, {}, "usb"),
            "Kingston", "DataTraveler_3.0", "usb", nullptr, std::nullopt},
        // An NVMe disk without udev's data: its model is its own, its vendor the PCI id's, and
        // the database's model, the controller's, is not taken.
        FactsCase{"nvme_kernel_and_database",
                  report("nvme0n1p2", kKernelOnly,
                         {{"ID_VENDOR_FROM_DATABASE", "Samsung Electronics Co Ltd"},
                          {"ID_MODEL_FROM_DATABASE", "NVMe SSD Controller SM981/PM981/PM983"}},
                         "nvme", std::nullopt, "Samsung SSD 970 EVO Plus 1TB            ",
                         "S4EWNX0N123456      ", "0"),
                  "Samsung Electronics Co Ltd", "Samsung SSD 970 EVO Plus 1TB", "nvme",
                  "S4EWNX0N123456", false},
        // A virtio disk's kernel vendor is the raw PCI id; the database names it.
        FactsCase{"virtio_with_database",
                  report("vda", kKernelOnly,
                         {{"ID_VENDOR_FROM_DATABASE", "Red Hat, Inc."},
                          {"ID_MODEL_FROM_DATABASE", "Virtio 1.0 block device"}},
                         "virtio", "0x1af4", std::nullopt, "overlayblk", "1"),
                  "Red Hat, Inc.", "Virtio 1.0 block device", "virtio", "overlayblk", true},
        // No hardware database at all: the kernel's id is all there is to tell.
        FactsCase{
            "virtio_without_database",
            report("vda", kKernelOnly, {}, "virtio", "0x1af4", std::nullopt, std::nullopt, "1"),
            "0x1af4", nullptr, "virtio", nullptr, true},
        // udev's own database entry on the disk comes before the lookup of its unit.
        FactsCase{"udev_database_property_first",
                  report("sdd",
                         {{"ID_VENDOR_FROM_DATABASE", "Realtek Semiconductor Corp."},
                          {"ID_MODEL_FROM_DATABASE", "RTS5129 Card Reader Controller"},
                          {"ID_SERIAL_SHORT", ""}},
                         {{"ID_VENDOR_FROM_DATABASE", "Other"}}, "usb", std::nullopt, std::nullopt,
                         "  0x1234  "),
                  "Realtek Semiconductor Corp.", "RTS5129 Card Reader Controller", "usb", "0x1234",
                  std::nullopt},
        // A loop device has no bus, vendor or model; an unreadable rotation is none.
        FactsCase{"loop_device",
                  report("loop0", {{"DEVNAME", "/dev/loop0"}}, {}, "", "  ", std::nullopt,
                         std::nullopt, "x"),
                  nullptr, nullptr, nullptr, nullptr, std::nullopt}),
    [](const ::testing::TestParamInfo<FactsCase>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace tolvarin
