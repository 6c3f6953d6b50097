#include "Ini.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "FileWrite.h"
#include "Text.h"

namespace tw {

namespace {

constexpr size_t kMaxIniBytes = 16 * 1024 * 1024;

char16_t Fold(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
  return c;
}

bool EqualNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

// One line of the file: its text, the exact bytes it had, and the exact bytes of its break.
struct Line {
  std::u16string text;
  std::string raw;
  std::string eol;
};

struct IniFile {
  bool utf16 = false;
  std::string stray;  // an odd last byte of a UTF-16LE file: it stays the file's last byte
  std::vector<Line> lines;
  std::u16string eol = u"\r\n";  // for lines this program adds
};

// Splits a sequence of code units at LF (a CR before it belongs to the break). Each unit is
// `width` bytes of `bytes`, starting after the byte-order mark.
template <typename Unit>
void SplitLines(const std::basic_string<Unit>& units, std::string_view bytes, size_t width,
                IniFile& file) {
  size_t start = 0, crlf = 0, lf_only = 0;
  while (start < units.size()) {
    const size_t lf = units.find(static_cast<Unit>('\n'), start);
    const size_t end = lf == std::basic_string<Unit>::npos ? units.size() : lf + 1;
    size_t text_end = lf == std::basic_string<Unit>::npos ? end : lf;
    if (text_end != end) {
      if (text_end > start && units[text_end - 1] == static_cast<Unit>('\r')) --text_end, ++crlf;
      else ++lf_only;
    }
    Line line;
    line.raw = std::string(bytes.substr(start * width, (text_end - start) * width));
    line.eol = std::string(bytes.substr(text_end * width, (end - text_end) * width));
    if constexpr (sizeof(Unit) == 2) {
      line.text = units.substr(start, text_end - start);
    } else {
      std::string_view text = line.raw;
      if (start == 0 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
      line.text = Utf8ToUtf16(text);
    }
    file.lines.push_back(std::move(line));
    start = end;
  }
  if (lf_only > crlf) file.eol = u"\n";
}

IniFile Decode(const std::string& bytes) {
  IniFile file;
  std::string_view body = bytes;
  if (HasUtf16LeBom(body)) {
    file.utf16 = true;
    body.remove_prefix(2);
    SplitLines(Utf16LeToUnits(body), body, 2, file);
    if (body.size() % 2 != 0) file.stray = body.substr(body.size() - 1);
  } else {
    SplitLines(std::string(body), body, 1, file);
  }
  return file;
}

std::string EncodeText(const IniFile& file, std::u16string_view text) {
  if (!file.utf16) return Utf16ToUtf8(text);
  std::string out;
  AppendUtf16Le(out, text);
  return out;
}

Line NewLine(const IniFile& file, std::u16string text) {
  Line line;
  line.raw = EncodeText(file, text);
  line.eol = EncodeText(file, file.eol);
  line.text = std::move(text);
  return line;
}

std::string Encode(IniFile& file) {
  std::string out;
  if (file.utf16) out = "\xFF\xFE";
  for (auto& line : file.lines) {
    // A line that had no break (the last one) gets one when a line follows it.
    if (line.eol.empty() && &line != &file.lines.back()) line.eol = EncodeText(file, file.eol);
    out += line.raw;
    out += line.eol;
  }
  // After every line, so that each line, old or new, starts on a code unit.
  out += file.stray;
  return out;
}

// "[name]" with blanks around; returns the name.
bool SectionName(std::u16string_view line, std::u16string& name) {
  const std::u16string t = TrimBlanks(line);
  if (t.size() < 2 || t.front() != u'[') return false;
  const size_t close = t.find(u']');
  if (close == std::u16string::npos) return false;
  name = TrimBlanks(std::u16string_view(t).substr(1, close - 1));
  return true;
}

// "key=value"; comment lines (";") are not entries.
bool Entry(std::u16string_view line, std::u16string& key, std::u16string& value) {
  const std::u16string t = TrimBlanks(line);
  if (t.empty() || t.front() == u';') return false;
  const size_t eq = t.find(u'=');
  if (eq == std::u16string::npos) return false;
  key = TrimBlanks(std::u16string_view(t).substr(0, eq));
  value = TrimBlanks(std::u16string_view(t).substr(eq + 1));
  return true;
}

struct Found {
  long section = -1;   // line of the section header
  long section_end = -1;  // one past the last line of the section
  long key = -1;       // line of the key
  std::u16string value;
};

Found Find(const IniFile& file, std::u16string_view section, std::u16string_view key) {
  Found f;
  std::u16string name, k, v;
  for (size_t i = 0; i < file.lines.size(); ++i) {
    if (SectionName(file.lines[i].text, name)) {
      if (f.section >= 0) {
        f.section_end = static_cast<long>(i);
        return f;
      }
      if (EqualNoCase(name, section)) f.section = static_cast<long>(i);
      continue;
    }
    if (f.section >= 0 && f.key < 0 && Entry(file.lines[i].text, k, v) && EqualNoCase(k, key)) {
      f.key = static_cast<long>(i);
      f.value = v;
    }
  }
  if (f.section >= 0) f.section_end = static_cast<long>(file.lines.size());
  return f;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& bytes, size_t max_bytes) {
  bytes.clear();
  // Non-blocking, so that a FIFO or a device by that name cannot hold the program up; it is
  // refused below as no plain file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) > max_bytes) {
    ::close(fd);
    return false;
  }
  bytes.resize(static_cast<size_t>(st.st_size));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  if (done != bytes.size()) {
    bytes.clear();
    return false;
  }
  return true;
}

IniReadProblem FindIniReadProblem(const std::string& path) {
  std::string bytes;
  if (ReadWholeFile(path, bytes, kMaxIniBytes)) return IniReadProblem::None;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return IniReadProblem::None;
    return errno == EACCES ? IniReadProblem::NoPermission : IniReadProblem::Other;
  }
  if (!S_ISREG(st.st_mode)) return IniReadProblem::NotAFile;
  if (static_cast<size_t>(st.st_size) > kMaxIniBytes) return IniReadProblem::TooLarge;
  if (::access(path.c_str(), R_OK) != 0) return IniReadProblem::NoPermission;
  return IniReadProblem::Other;
}

std::u16string IniRead(const std::string& path, std::u16string_view section,
                       std::u16string_view key) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes, kMaxIniBytes)) return {};
  return Find(Decode(bytes), section, key).value;
}

SaveResult IniWrite(const std::string& path, std::u16string_view section,
                    std::u16string_view key, std::u16string_view value) {
  // A line break would cut the entry and could add sections or keys of its own.
  for (const std::u16string_view part : {section, key, value}) {
    if (part.find_first_of(u"\r\n") != std::u16string_view::npos) {
      return SaveResult::Failed(SaveError::Other, EINVAL);
    }
  }
  std::string bytes;
  IniFile file;
  if (ReadWholeFile(path, bytes, kMaxIniBytes)) {
    file = Decode(bytes);
  } else {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {  // there but unreadable: leave it alone
      return SaveResult::Failed(S_ISREG(st.st_mode) ? SaveError::NoPermission : SaveError::Other);
    }
  }
  std::u16string text(key);
  text += u'=';
  text += value;
  const Found f = Find(file, section, key);
  if (f.key >= 0) {
    Line& line = file.lines[static_cast<size_t>(f.key)];
    const std::string eol = line.eol;
    line = NewLine(file, text);
    line.eol = eol;
  } else if (f.section >= 0) {
    // After the section's last non-blank line.
    long at = f.section_end;
    while (at - 1 > f.section && TrimBlanks(file.lines[static_cast<size_t>(at - 1)].text).empty()) --at;
    file.lines.insert(file.lines.begin() + at, NewLine(file, text));
  } else {
    std::u16string header = u"[";
    header += section;
    header += u']';
    file.lines.push_back(NewLine(file, header));
    file.lines.push_back(NewLine(file, text));
  }
  return WriteFileReplacing(path, Encode(file));
}

}  // namespace tw
