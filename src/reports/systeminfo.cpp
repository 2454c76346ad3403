/*
 * Lays the facts of one machine out as labelled lines, in a fixed order, on the stream it is
 * given. The small helpers turn single facts into text, and printsysteminfo puts them behind
 * padded labels. It gathers nothing itself: info must be filled before the call and is only read.
 * A fact that is missing still gets its line in most places, with the word from unknown.h, so that
 * unknown stays distinct from none, zero or empty.
 */
#include "reports/systeminfo.h"

#include <cstdlib>
#include <iomanip>
#include <sstream>
#include <utility>

#include "facts/inettext.h"
#include "reports/dates.h"
#include "reports/processor.h"
#include "reports/unknown.h"
#include "reports/visible.h"

namespace reports {

namespace {

// "24,099 MB", grouped by the locale's mark.
std::string megabytes(long long kb, const facts::NumberForm& form) {
  // Whole megabytes, rounded down. Marks go in from the right, so an insertion never shifts a
  // place still to come: 24677376 kB gives "24099", the mark goes in at 2 for "24,099", and the
  // next place, -1, ends the loop. Three digits or fewer get no mark.
  std::string digits = std::to_string(kb / 1024);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<size_t>(at), 1, form.groupmark);
  }
  return digits + " MB";
}

// What the machine told, or the one word for what it could not.
std::string orunavailable(const std::optional<facts::Text>& value) {
  // The qualified name reaches the template in unknown.h, which this overload would otherwise
  // hide.
  return reports::orunavailable(value, visible);
}

// "[01]: ", as the Windows tool numbers the entries of a list.
std::string numbered(size_t i) {
  // The index counts from 0 and the shown number from 1. Two digits are the least, not the most:
  // index 99 gives "[100]: ".
  std::ostringstream text;
  text << '[' << std::setfill('0') << std::setw(2) << i + 1 << "]: ";
  return text.str();
}

// "LENOVO N23ET82W (1.57 ), 09/09/2022": the vendor, the version and the
// date, each where it is told.
std::string biosline(const facts::Bios& bios) {
  // A separator is written only after earlier text, so a missing vendor leaves no blank in front.
  // When all three parts are empty the result is empty too, not the word for unknown.
  std::string text = bios.vendor.bytes();
  if (!bios.version.empty()) text += (text.empty() ? "" : " ") + bios.version.bytes();
  if (!bios.date.empty()) text += (text.empty() ? "" : ", ") + bios.date.bytes();
  return visible(facts::Text(text));
}

// "mt7601u, MT7601U Wireless Adapter": the driver, and the device's name
// where it has one.
std::string cardline(const facts::Device& device) {
  std::string text = device.driver.bytes();
  if (!device.name.empty()) text += (text.empty() ? "" : ", ") + device.name.bytes();
  return visible(facts::Text(text));
}

std::string yesorno(bool yes) { return yes ? "Yes" : "No"; }

// The zone, as "(UTC+01:00) Europe/Berlin".
std::string zone(const facts::System& info, long offset) {
  // The offset is in seconds. The sign is written apart from the digits, so that it survives when
  // the hours are zero: -1800 gives -30 minutes and "(UTC-00:30)". The fill stays set on the
  // stream, but the width holds for one number and is set again.
  const long minutes = offset / 60;
  std::ostringstream text;
  text << "(UTC" << (minutes < 0 ? '-' : '+') << std::setfill('0') << std::setw(2)
       << std::labs(minutes) / 60 << ':' << std::setw(2) << std::labs(minutes) % 60 << ") "
       << visible(info.zonename);
  return text.str();
}

}  // namespace

void printsysteminfo(const facts::System& info, std::ostream& out) {
  // The longest labels, such as "Available Physical Memory:", take 26 characters, which leaves one
  // blank before the value.
  const size_t width = 27;
  // Padded here, not by the stream: libc++ pads in a string of its own,
  // and memory that runs out inside the stream leaves it bad for the rest
  // of the run instead of throwing.
  auto field = [&](const std::string& label, const std::string& value) {
    // An empty label gets no colon, only blanks, which makes the line a continuation of the field
    // above.
    std::string name = label.empty() ? "" : label + ":";
    if (name.size() < width) name.resize(width, ' ');
    out << name << value << '\n';
  };
  const facts::Memory& memory = info.memory;
  const auto size = [&info](const std::optional<long long>& kb) {
    return orunavailable(kb,
                         [&info](long long known) { return megabytes(known, info.numberform); });
  };
  const facts::Processors& processors = info.processors;
  out << '\n';
  field("Host Name", orunavailable(info.hostname));
  field("OS Name", orunavailable(info.osname));
  field("OS Version", orunavailable(info.osversion));
  const auto moment = [&info](const std::tm& local) { return when(local, info.dateform); };
  field("Original Install Date", orunavailable(info.installdate, moment));
  field("System Boot Time", orunavailable(info.boottime, moment));
  field("System Manufacturer", orunavailable(info.firmware.manufacturer));
  field("System Model", orunavailable(info.firmware.model));
  field("System Type", orunavailable(info.machine));
  field("Processor(s)", orunavailable(processors.count, [](long count) {
          return std::to_string(count) + " Processor(s) Installed.";
        }));
  for (size_t i = 0; i < processors.models.size(); ++i) {
    field("", numbered(i) + processorline(processors.models[i]));
  }
  // Counted where no line can be told, as from sysfs, each line is unknown.
  for (long i = 0; processors.models.empty() && i < processors.count.value_or(0); ++i) {
    field("", numbered(static_cast<size_t>(i)) + untold());
  }
  field("BIOS Version", orunavailable(info.firmware.bios, biosline));
  field("Boot Device", orunavailable(info.bootdevice));
  field("System Locale", orunavailable(info.systemlocale));
  field("Input Locale", orunavailable(info.inputlocale));
  field("Time Zone",
        orunavailable(info.utcoffset, [&](long offset) { return zone(info, offset); }));
  field("Total Physical Memory", size(memory.totalkb));
  field("Available Physical Memory", size(memory.availablekb));
  field("Virtual Memory: Max Size", size(info.virtualmaxkb));
  field("Virtual Memory: Available", size(info.virtualavailablekb));
  field("Virtual Memory: In Use", size(info.virtualinusekb));
  // Three cases: the list could not be read, it was read and is empty, or it has entries, which
  // the loop below writes with the label on the first alone.
  if (!info.swaps) {
    field("Page File Location(s)", untold());
  } else if (info.swaps->empty()) {
    field("Page File Location(s)", "none");
  }
  for (size_t i = 0; info.swaps && i < info.swaps->size(); ++i) {
    field(i == 0 ? "Page File Location(s)" : "", visible((*info.swaps)[i]));
  }
  // A domain known to be empty shows as WORKGROUP; one that is not known goes the usual way.
  field("Domain", orunavailable(info.domain, [](const facts::Text& domain) {
          return domain.empty() ? "WORKGROUP" : visible(domain);
        }));

  field("Network Card(s)", orunavailable(info.cards, [](const std::vector<facts::Card>& cards) {
          return std::to_string(cards.size()) + " NIC(s) Installed.";
        }));
  // The 6 is the length of "[01]: ", so these lines start under the card's name.
  const std::string under(width + 6, ' ');
  for (size_t i = 0; info.cards && i < info.cards->size(); ++i) {
    const facts::Card& card = (*info.cards)[i];
    field("", numbered(i) + orunavailable(card.device, cardline));
    out << under << "Connection Name: " << visible(card.connection) << '\n';
    if (!card.connected) {
      out << under << "Status:          Media disconnected\n";
      // A disconnected card ends here, without DHCP or address lines.
      continue;
    }
    out << under << "DHCP Enabled:    " << orunavailable(card.dhcp, yesorno) << '\n';
    if (card.dhcpserver) {
      out << under << "DHCP Server:     " << facts::inettext(AF_INET, card.dhcpserver->data())
          << '\n';
    }
    // With neither family known, one word stands for the whole list. Otherwise the addresses found
    // are listed, and a family that could not be read is named after them, so that its absence
    // does not pass for having none.
    if (!card.addresses.ipv4 && !card.addresses.ipv6) {
      out << under << "IP address(es)\n" << under << untold() << '\n';
    } else if (facts::hasaddresses(card)) {
      out << under << "IP address(es)\n";
      const std::vector<facts::Address>& list = card.addresses.list;
      // One numbering runs through both families and starts again at [01] for each card.
      for (size_t a = 0; a < list.size(); ++a) {
        out << under << numbered(a) << facts::inettext(list[a].family, list[a].bytes) << '\n';
      }
      for (const auto& [family, name] : {std::pair(AF_INET, "IPv4"), std::pair(AF_INET6, "IPv6")}) {
        if (!card.addresses.knows(family)) out << under << name << ": " << untold() << '\n';
      }
    }
  }

  // The four requirements are shown only when the facts are known and no hypervisor was detected.
  if (!info.hyperv) {
    field("Hyper-V Requirements", untold());
  } else if (info.hyperv->detected) {
    field("Hyper-V Requirements",
          "A hypervisor has been detected. Features required for Hyper-V will not be displayed.");
    if (info.hyperv->hypervisor) field("", "Hypervisor: " + visible(*info.hyperv->hypervisor));
  } else {
    field("Hyper-V Requirements",
          "VM Monitor Mode Extensions: " + yesorno(info.hyperv->monitormode));
    field("", "Virtualization Enabled In Firmware: " + yesorno(info.hyperv->firmware));
    field("", "Second Level Address Translation: " + yesorno(info.hyperv->slat));
    field("", "Data Execution Prevention Available: " + yesorno(info.hyperv->dep));
  }
  // The lines above end in a plain newline, so the report is pushed out here, once.
  out << std::flush;
}

}  // namespace reports
