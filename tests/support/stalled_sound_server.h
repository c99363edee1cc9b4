// StalledSoundServer: a unix socket that speaks PulseAudio's native protocol
// just far enough for a client to connect (the authentication and the
// client's name are answered), then reads every request and answers none: a
// server that took the connection and then stalled. It serves any number of
// connections, each on its own, from a thread of its own until it goes.
//
// The protocol's frames: a descriptor of five big-endian 32-bit words (the
// payload's length, the channel, -1 for a command, two offset words and the
// flags), then the payload, a tag structure whose first two members are the
// command and the request's tag, each as 'L' and a big-endian 32-bit word.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class StalledSoundServer {
 public:
  // Listens on path; listening() says whether that worked.
  explicit StalledSoundServer(const std::string& path) : listener_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    listening_ = listener_ >= 0 && ::pipe(wake_) == 0 &&
                 ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                 ::listen(listener_, 16) == 0;
    if (listening_) serving_ = std::thread([this] { serve(); });
  }

  ~StalledSoundServer() {
    if (serving_.joinable()) {
      (void)::write(wake_[1], "x", 1);
      serving_.join();
    }
    for (const Client& client : clients_) ::close(client.socket);
    for (int fd : {listener_, wake_[0], wake_[1]}) {
      if (fd >= 0) ::close(fd);
    }
  }

  StalledSoundServer(const StalledSoundServer&) = delete;
  StalledSoundServer& operator=(const StalledSoundServer&) = delete;

  bool listening() const { return listening_; }

 private:
  static constexpr std::uint32_t kReply = 2;
  static constexpr std::uint32_t kAuth = 8;
  static constexpr std::uint32_t kSetClientName = 9;
  static constexpr std::uint32_t kProtocolVersion = 35;  // without the shared-memory bits
  static constexpr std::size_t kDescriptorBytes = 20;

  struct Client {
    int socket;
    std::vector<unsigned char> pending;  // bytes of frames not yet complete
  };

  static std::uint32_t word(const unsigned char* at) {
    return (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) | (std::uint32_t{at[2]} << 8) | at[3];
  }
  static void put_word(std::vector<unsigned char>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(value >> shift));
  }
  static void put_u32(std::vector<unsigned char>& out, std::uint32_t value) {
    out.push_back('L');
    put_word(out, value);
  }

  // The reply to tag carrying one 32-bit value: the protocol version to the
  // authentication, the client's index to its name.
  static void reply(int socket, std::uint32_t tag, std::uint32_t value) {
    std::vector<unsigned char> payload;
    put_u32(payload, kReply);
    put_u32(payload, tag);
    put_u32(payload, value);
    std::vector<unsigned char> frame;
    put_word(frame, static_cast<std::uint32_t>(payload.size()));
    put_word(frame, 0xffffffffu);
    put_word(frame, 0);
    put_word(frame, 0);
    put_word(frame, 0);
    frame.insert(frame.end(), payload.begin(), payload.end());
    (void)::send(socket, frame.data(), frame.size(), MSG_NOSIGNAL);
  }

  // Answers the handshake's commands among the complete frames; swallows the rest.
  static void answer(Client& client) {
    for (;;) {
      if (client.pending.size() < kDescriptorBytes) return;
      const std::size_t length = word(client.pending.data());
      if (client.pending.size() < kDescriptorBytes + length) return;
      const unsigned char* payload = client.pending.data() + kDescriptorBytes;
      if (length >= 10 && payload[0] == 'L' && payload[5] == 'L') {
        const std::uint32_t command = word(payload + 1);
        const std::uint32_t tag = word(payload + 6);
        if (command == kAuth) reply(client.socket, tag, kProtocolVersion);
        if (command == kSetClientName) reply(client.socket, tag, 1);
      }
      client.pending.erase(client.pending.begin(),
                           client.pending.begin() + static_cast<std::ptrdiff_t>(kDescriptorBytes + length));
    }
  }

  void serve() {
    for (;;) {
      std::vector<pollfd> watched{{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
      for (const Client& client : clients_) watched.push_back({client.socket, POLLIN, 0});
      if (::poll(watched.data(), watched.size(), -1) < 0) return;
      if (watched[0].revents) return;
      if (watched[1].revents & POLLIN) {
        const int socket = ::accept(listener_, nullptr, nullptr);
        if (socket >= 0) clients_.push_back({socket, {}});
      }
      // Backwards, so that dropping a client that went away keeps the rest in place.
      for (std::size_t i = watched.size(); i-- > 2;) {
        if (!watched[i].revents) continue;
        Client& client = clients_[i - 2];
        std::array<unsigned char, 4096> bytes;
        const ssize_t got = ::recv(client.socket, bytes.data(), bytes.size(), 0);
        if (got <= 0) {
          ::close(client.socket);
          clients_.erase(clients_.begin() + static_cast<std::ptrdiff_t>(i - 2));
          continue;
        }
        client.pending.insert(client.pending.end(), bytes.begin(), bytes.begin() + got);
        answer(client);
      }
    }
  }

  int listener_;
  int wake_[2] = {-1, -1};
  bool listening_ = false;
  std::vector<Client> clients_;  // the serving thread's, until it has ended
  std::thread serving_;
};

}  // namespace testing_support
