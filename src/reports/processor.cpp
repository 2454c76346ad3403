#include "reports/processor.h"

#include "facts/text.h"
#include "reports/visible.h"

namespace reports {

namespace {

std::string x86line(const facts::Processor& processor) {
  std::string text = processor.vendor == "GenuineIntel" ? "Intel64" : "AMD64";
  text += " Family " + std::to_string(processor.family) + " Model " +
          std::to_string(processor.model) + " Stepping " + std::to_string(processor.stepping) +
          " " + processor.vendor;
  if (processor.mhz) text += " ~" + std::to_string(*processor.mhz) + " Mhz";
  return text;
}

std::string armline(const facts::Processor& processor) {
  const std::string family = std::to_string(processor.architecture);
  std::string text = "ARMv" + family + " (64-bit) Family " + family + " Model " + processor.part;
  if (processor.revision) text += " Revision " + std::to_string(*processor.revision);
  return text + " " + (processor.makernamed ? "" : "Implementer ") + processor.maker;
}

}  // namespace

std::string processorline(const facts::Processor& processor) {
  using Kind = facts::Processor::Kind;
  const std::string line = processor.kind == Kind::x86   ? x86line(processor)
                           : processor.kind == Kind::arm ? armline(processor)
                                                         : processor.name;
  return visible(facts::Text(line));
}

}  // namespace reports
