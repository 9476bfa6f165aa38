// Whether an assistive technology is on, decided without loading any library: the
// environment, then one question to the session bus, spoken over its socket by hand (the
// handshake and two messages of the D-Bus wire format).
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "access/access.h"

namespace a11y {

// The order is the precedence: the program's own variable beats NO_AT_BRIDGE, which beats
// GTK_MODULES. With NO_AT_BRIDGE=1 and GTK_MODULES=gail the verdict is Off; with NO_AT_BRIDGE=0 it
// is On. An override with any other value is ignored.
Verdict Decide(const Signs& s) {
  if (s.override == "0" || s.override == "no") return Verdict::Off;
  if (s.override == "1" || s.override == "yes") return Verdict::On;
  if (!s.noBridge.empty() && s.noBridge != "0") return Verdict::Off;
  // A desktop that loads the bridge into every toolkit program asks for it by name.
  for (std::string_view module : {"atk-bridge", "gail"}) {
    if (s.gtkModules.find(module) != std::string_view::npos) return Verdict::On;
  }
  if (!s.sessionBus.empty() && s.sessionBus.substr(0, 9) != "disabled:") return Verdict::AskBus;
  return Verdict::AskDesktop;
}

namespace {

using Clock = long long;  // milliseconds

Clock Now() {
  // The monotonic clock, so that setting the system time cannot stretch or shorten a deadline.
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return Clock(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// A socket with a deadline for everything said over it.
class Line {
 public:
  // Takes over the descriptor and closes it at the end; copying is deleted because two owners
  // would close it twice. The deadline is a point in time, so many small reads do not extend it.
  Line(int fd, Clock deadline) : fd_(fd), deadline_(deadline) {}
  ~Line() {
    if (fd_ >= 0) close(fd_);
  }
  Line(const Line&) = delete;
  Line& operator=(const Line&) = delete;

  bool Wait(short events) {
    const Clock left = deadline_ - Now();
    // Also keeps a negative timeout from poll, which would take it as waiting without limit.
    if (left <= 0) return false;
    pollfd p{fd_, events, 0};
    // A hang-up or error reported without the wanted event counts as failure.
    return poll(&p, 1, static_cast<int>(left)) == 1 && (p.revents & events);
  }
  bool Send(std::string_view bytes) {
    while (!bytes.empty()) {
      if (!Wait(POLLOUT)) return false;
      // The socket may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed
      // peer into an error return instead of a SIGPIPE that would end the program.
      const ssize_t n = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
  }
  // Appends what arrives to in; false when nothing can.
  bool Receive(std::string& in) {
    if (!Wait(POLLIN)) return false;
    char buffer[4096];
    const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    in.append(buffer, static_cast<size_t>(n));
    return true;
  }

 private:
  int fd_;
  Clock deadline_;
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Unescape(std::string_view value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    // %2F becomes 2 * 16 + 15 = 47, a slash. A percent sign without two hex digits behind it is
    // kept as it stands.
    if (value[i] == '%' && i + 2 < value.size() && HexDigit(value[i + 1]) >= 0 &&
        HexDigit(value[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(value[i + 1]) * 16 + HexDigit(value[i + 2]));
      i += 2;
    } else {
      out += value[i];
    }
  }
  return out;
}

// The first unix: address of the list, connected; -1 when none connects.
int Connect(std::string_view addresses) {
  while (!addresses.empty()) {
    const size_t end = addresses.find(';');
    std::string_view address = addresses.substr(0, end);
    // The entry is taken off the list before it is tried, so every continue below moves on to the
    // next one.
    addresses = end == std::string_view::npos ? std::string_view() : addresses.substr(end + 1);
    if (address.substr(0, 5) != "unix:") continue;
    std::string_view keys = address.substr(5);
    std::string path;
    bool abstract = false;
    while (!keys.empty()) {
      const size_t comma = keys.find(',');
      std::string_view pair = keys.substr(0, comma);
      keys = comma == std::string_view::npos ? std::string_view() : keys.substr(comma + 1);
      if (pair.substr(0, 5) == "path=") path = Unescape(pair.substr(5));
      if (pair.substr(0, 9) == "abstract=") {
        path = Unescape(pair.substr(9));
        abstract = true;
      }
    }
    sockaddr_un sa{};
    sa.sun_family = AF_UNIX;
    const size_t offset = abstract ? 1 : 0;
    // The >= leaves room for the terminator of a path, or the leading zero byte of an abstract
    // name.
    if (path.empty() || path.size() + offset >= sizeof sa.sun_path) continue;
    std::memcpy(sa.sun_path + offset, path.data(), path.size());
    // An abstract name counts its leading zero and has no terminator; a path counts its
    // terminator. So /run/bus adds 0 + 8 + 1 bytes, and an abstract name of three letters adds 1 +
    // 3 + 0.
    const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                                    path.size() + (abstract ? 0 : 1));
    // Non-blocking, so that waiting happens only in Line::Wait, under the deadline.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) continue;
    // A local socket connects at once or not at all.
    if (connect(fd, reinterpret_cast<const sockaddr*>(&sa), length) == 0) return fd;
    close(fd);
  }
  return -1;
}

// A method call in the little-endian wire format.
class Message {
 public:
  Message(uint32_t serial, const char* path, const char* interface, const char* member,
          const char* destination) {
    // The length is given because the literal contains a zero byte. The four bytes are
    // little-endian, method call, no flags, protocol version 1.
    bytes_ = std::string("l\1\0\1", 4);
    U32(0);  // body length, set by Finish
    U32(serial);
    U32(0);  // header fields' length, set below
    const size_t fieldsStart = bytes_.size();
    Field(1, 'o', path);
    Field(2, 's', interface);
    Field(3, 's', member);
    Field(6, 's', destination);
    fieldsAt_ = fieldsStart;
  }
  // Needed only for a call with arguments, and must come before Finish, which closes the header
  // fields. The octal 10 is field code 8, the body's signature.
  void Signature(const char* signature) {
    Align(8);
    bytes_ += '\10';
    Sig("g");
    Sig(signature);
  }
  std::string Finish(std::initializer_list<const char*> strings) {
    // Measured before the padding, which the fields' length does not include. Bytes 12 and 4 are
    // the places the constructor left at zero.
    Put32(12, static_cast<uint32_t>(bytes_.size() - fieldsAt_));
    Align(8);
    const size_t bodyStart = bytes_.size();
    for (const char* s : strings) String(s);
    // For "org.a11y.Status" and "IsEnabled" the body is 4 + 15 + 1 = 20 bytes, then 4 + 9 + 1 =
    // 14, together 34.
    Put32(4, static_cast<uint32_t>(bytes_.size() - bodyStart));
    return bytes_;
  }

 private:
  // Counts from the start of the message, as the wire format does; this works because bytes_ holds
  // one message from its first byte.
  void Align(size_t n) {
    while (bytes_.size() % n) bytes_ += '\0';
  }
  void U32(uint32_t v) {
    Align(4);
    for (int i = 0; i < 4; ++i) bytes_ += static_cast<char>((v >> (8 * i)) & 0xFF);
  }
  void Put32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  }
  void Sig(const char* s) {
    bytes_ += static_cast<char>(std::strlen(s));
    bytes_ += s;
    bytes_ += '\0';
  }
  void String(const char* s) {
    U32(static_cast<uint32_t>(std::strlen(s)));
    bytes_ += s;
    bytes_ += '\0';
  }
  void Field(char code, char type, const char* value) {
    Align(8);
    bytes_ += code;
    const char sig[2] = {type, 0};
    Sig(sig);
    String(value);
  }
  std::string bytes_;
  size_t fieldsAt_ = 0;
};

// Reads a received message's numbers in its own byte order.
struct Reader {
  // A reference, so a Reader must not be used after the buffer is erased or grown; Answer makes a
  // new one for each message.
  const std::string& b;
  bool big;
  uint32_t U32(size_t at) const {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      // Through unsigned char, since a negative char would set the upper bits as well.
      const uint32_t byte = static_cast<unsigned char>(b[at + i]);
      v |= big ? byte << (8 * (3 - i)) : byte << (8 * i);
    }
    return v;
  }
};

size_t AlignUp(size_t n, size_t a) {
  // With a = 8, 13 gives 16 and 16 stays 16.
  return (n + a - 1) / a * a;
}

// The answer to the call with this serial: 1 true, 0 false, -1 not yet, -2 never.
int Answer(std::string& in, uint32_t serial) {
  for (;;) {
    // An incomplete message is left in the buffer, so the caller can append more bytes and ask
    // again.
    if (in.size() < 16) return -1;
    const Reader r{in, in[0] == 'B'};
    const uint8_t type = static_cast<uint8_t>(in[1]);
    const uint32_t bodyLength = r.U32(4);
    const uint32_t fieldsLength = r.U32(12);
    // Gives up on a body over 1 MiB or fields over 64 KiB instead of collecting them.
    if (bodyLength > (1u << 20) || fieldsLength > (1u << 16)) return -2;
    const size_t bodyStart = AlignUp(16 + fieldsLength, 8);
    const size_t total = bodyStart + bodyLength;
    if (in.size() < total) return -1;
    uint32_t replyTo = 0;
    for (size_t at = 16; at < 16 + fieldsLength;) {
      at = AlignUp(at, 8);
      if (at + 3 > 16 + fieldsLength) break;
      const char code = in[at];
      const size_t sigLength = static_cast<unsigned char>(in[at + 1]);
      const char kind = sigLength ? in[at + 2] : 0;
      // Steps over the code, the signature's length byte, the signature and its zero, so that at
      // points to the value.
      at += 2 + sigLength + 1;
      if (kind == 'u') {
        at = AlignUp(at, 4);
        // Field 5 carries the serial of the call being answered.
        if (code == 5 && at + 4 <= in.size()) replyTo = r.U32(at);
        at += 4;
      } else if (kind == 's' || kind == 'o') {
        at = AlignUp(at, 4);
        if (at + 4 > in.size()) return -2;
        at += 4 + r.U32(at) + 1;
      } else if (kind == 'g') {
        if (at >= in.size()) return -2;
        at += 1 + static_cast<unsigned char>(in[at]) + 1;
      } else {
        // A value of another type has a size this loop cannot tell, so the fields behind it cannot
        // be found.
        return -2;
      }
    }
    if (replyTo == serial) {
      if (type != 2) return 0;  // an error: no such service, no such property
      // A variant: its signature, then the value.
      if (bodyLength < 8 || in[bodyStart] != 1 || in[bodyStart + 1] != 'b') return 0;
      return r.U32(bodyStart + 4) != 0 ? 1 : 0;
    }
    // Some other message, such as the reply to Hello; dropped whole so that the next one starts at
    // byte 0.
    in.erase(0, total);
  }
}

}  // namespace

bool BusSaysEnabled(std::string_view address) {
  const int fd = Connect(address);
  if (fd < 0) return false;
  // These 300 milliseconds cover the handshake and both calls together.
  Line line(fd, Now() + 300);
  // The 15 counts the leading zero byte, which the protocol wants before the first command.
  std::string auth("\0AUTH EXTERNAL ", 15);
  // The user id goes out as the hex codes of its decimal digits: 1000 becomes 31303030.
  for (char c : std::to_string(getuid())) {
    static const char hex[] = "0123456789abcdef";
    auth += hex[(c >> 4) & 0xF];
    auth += hex[c & 0xF];
  }
  auth += "\r\n";
  if (!line.Send(auth)) return false;
  std::string in;
  while (in.find("\r\n") == std::string::npos) {
    if (!line.Receive(in) || in.size() > 4096) return false;
  }
  if (in.substr(0, 3) != "OK ") return false;
  // Removes the handshake's text, so that Answer finds a message at the first byte.
  in.clear();
  Message hello(1, "/org/freedesktop/DBus", "org.freedesktop.DBus", "Hello",
                "org.freedesktop.DBus");
  Message get(2, "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Get", "org.a11y.Bus");
  get.Signature("ss");
  // Hello has to be the first message on a bus connection, but its reply need not be awaited, so
  // both calls leave in one piece.
  if (!line.Send("BEGIN\r\n" + hello.Finish({}) + get.Finish({"org.a11y.Status", "IsEnabled"})))
    return false;
  for (;;) {
    const int answer = Answer(in, 2);
    if (answer >= 0) return answer == 1;
    if (answer == -2 || !line.Receive(in) || in.size() > (1u << 21)) return false;
  }
}

}  // namespace a11y
