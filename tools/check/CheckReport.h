// CheckReport: what the level checker found, each finding with its file and line,
// told apart as errors (the game will not do what the file says) and warnings
// (it will, but a designer would not want it), printed the way compilers print.
#pragma once

#include <ostream>
#include <string>
#include <vector>

class CheckReport {
 public:
  enum Severity { kWarning, kError };
  struct Finding {
    Severity severity;
    std::string file;  // as content names it ("Data/Level/level1.txt")
    int line;          // 1-based; 0 for the file as a whole
    std::string code;  // short name of the kind of fault ("key-order", "bite-target", ...)
    std::string message;
  };
  std::vector<Finding> findings;

  // Records an error; the same finding twice is kept once.
  void error(const std::string& file, int line, const std::string& code,
             const std::string& message);
  // Records a warning; the same finding twice is kept once.
  void warning(const std::string& file, int line, const std::string& code,
               const std::string& message);
  int errors() const;
  int warnings() const;
  // The findings of one kind (code), in the order found.
  std::vector<Finding> withCode(const std::string& code) const;
  // "file:line: error: message [code]".
  static std::string format(const Finding& finding);
  // Every finding, one a line, then a summary line.
  void print(std::ostream& out) const;

 private:
  void add(Severity severity, const std::string& file, int line, const std::string& code,
           const std::string& message);
};
