// CheckReport: collecting, counting and printing findings (see header).
#include "CheckReport.h"

#include <algorithm>

void CheckReport::add(Severity severity, const std::string& file, int line, const std::string& code,
                      const std::string& message) {
  for (const Finding& f : findings)
    if (f.severity == severity && f.file == file && f.line == line && f.code == code &&
        f.message == message)
      return;
  findings.push_back(Finding{severity, file, line, code, message});
}

void CheckReport::error(const std::string& file, int line, const std::string& code,
                        const std::string& message) {
  add(kError, file, line, code, message);
}

void CheckReport::warning(const std::string& file, int line, const std::string& code,
                          const std::string& message) {
  add(kWarning, file, line, code, message);
}

int CheckReport::errors() const {
  int n = 0;
  for (const Finding& f : findings) n += f.severity == kError;
  return n;
}

int CheckReport::warnings() const { return static_cast<int>(findings.size()) - errors(); }

std::vector<CheckReport::Finding> CheckReport::withCode(const std::string& code) const {
  std::vector<Finding> out;
  for (const Finding& f : findings)
    if (f.code == code) out.push_back(f);
  return out;
}

std::string CheckReport::format(const Finding& f) {
  std::string where = f.file;
  if (f.line > 0) where += ":" + std::to_string(f.line);
  return where + ": " + (f.severity == kError ? "error" : "warning") + ": " + f.message + " [" +
         f.code + "]";
}

void CheckReport::print(std::ostream& out) const {
  std::vector<Finding> sorted = findings;
  std::stable_sort(sorted.begin(), sorted.end(), [](const Finding& a, const Finding& b) {
    return a.file != b.file ? a.file < b.file : a.line < b.line;
  });
  for (const Finding& f : sorted) out << format(f) << "\n";
  out << errors() << " error" << (errors() == 1 ? "" : "s") << ", " << warnings() << " warning"
      << (warnings() == 1 ? "" : "s") << "\n";
}
