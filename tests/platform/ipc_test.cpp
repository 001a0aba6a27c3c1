/*
 * Exercises what processes of one user share: the private runtime folder, named locks, the
 * directory of published windows, and the frames sent over their Unix sockets. Tests that need a
 * second process fork one and learn from a pipe how far it has come, so they wait for a line or
 * byte instead of sleeping. The window process publishes two windows, writes "ready", and then
 * reports copied data and activation as lines. The parent has to read these in the order they are
 * caused. Child processes are killed and reaped by the test that started them.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/ipc/ipc_protocol.h"
#include "platform/ipc/named_mutex.h"
#include "platform/ipc/peer_check.h"
#include "platform/ipc/runtime_folder.h"
#include "platform/ipc/window_directory.h"
#include "platform/window/activation.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "platform/window/window_class.h"
#include "tests/support/test_environment.h"

namespace platform::ipc {
namespace {

template <typename Done>
bool wait_for(Done done, int seconds = 20) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// The child of a fork: the texts its window receives go to `report`.
int g_report = -1;

// Copied data is reported as number, size and bytes, so data 0 with "record" arrives as
// "0:6:record". The bytes are taken by their size, not up to a terminator.
LResult child_procedure(Window window, uint32_t message, WParam wparam, LParam lparam) {
  if (message == WM_COPYDATA) {
    const auto* data = reinterpret_cast<const CopyData*>(lparam);
    std::string line = std::to_string(data->data) + ":" + std::to_string(data->size) + ":" +
                       std::string(static_cast<const char*>(data->bytes), data->size) + "\n";
    if (::write(g_report, line.data(), line.size()) < 0) ::_exit(3);
    // An arbitrary value that the sender must get back, which shows that the answer comes from
    // this procedure.
    return 77;
  }
  if (message == WM_ACTIVATE && wparam != WA_INACTIVE) {
    if (::write(g_report, "active\n", 7) < 0) ::_exit(3);
  }
  return default_window_procedure(window, message, wparam, lparam);
}

// A process with one published window of class "IpcTestWindow", titled
// "Peer", and an owned window beside it.
pid_t start_window_process(int& report) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    // Set in the child's copy of the memory only; the parent's g_report stays -1.
    g_report = fds[1];
    register_class(WindowClass{u"IpcTestWindow", 0, &child_procedure});
    CreateWindowParams params;
    params.class_name = u"IpcTestWindow";
    params.title = u"Peer";
    const Window main = create_window(params);
    params.title = u"Owned";
    params.parent = main;
    create_window(params);
    // Started once both windows exist and before "ready" is written, so a parent that has read
    // that line can count on finding both in the listing.
    WindowPublisher publisher;
    // The child leaves through _exit, which skips the exit handlers and the buffered test output
    // it inherited from the parent.
    if (!main || !publisher.start()) ::_exit(2);
    if (::write(g_report, "ready\n", 6) < 0) ::_exit(3);
    Message m;
    while (get_message(m) == GetResult::message) dispatch_message(m);
    ::_exit(0);
  }
  ::close(fds[1]);
  // The parent has closed its copy of the writing end. If the child dies early, reading therefore
  // meets the end of the pipe instead of blocking forever.
  report = fds[0];
  return pid;
}

// Reads byte by byte, so nothing of the following line is swallowed. The end of the pipe or an
// error also ends the line, and what came before it is returned.
std::string read_line(int fd) {
  std::string line;
  char c;
  while (::read(fd, &c, 1) == 1 && c != '\n') line.push_back(c);
  return line;
}

// Keeps the order of the listing, front window first. `complete` speaks of the whole listing, not
// only of this process.
std::vector<DirectoryWindow> windows_of(pid_t process, bool* complete = nullptr) {
  std::vector<DirectoryWindow> out;
  for (const DirectoryWindow& w : list_top_level_windows(complete))
    if (w.process == process) out.push_back(w);
  return out;
}

TEST(IpcFolder, IsPrivateAndRefusesForeignOrLooseFolders) {
  const std::string folder = runtime_folder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder, sonalin_test::sandbox() + "/runtime/sonalin");
  struct stat st;
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  const std::string loose = sonalin_test::make_temp_folder("loose");
  ::chmod(loose.c_str(), 0777);
  // A folder that is our own but too open is tightened to 0700, not refused.
  EXPECT_TRUE(make_private_folder(loose, ::geteuid()));
  ASSERT_EQ(::stat(loose.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_FALSE(make_private_folder(loose, ::geteuid() + 1));  // someone else's
  const std::string link = loose + "-link";
  ASSERT_EQ(::symlink(loose.c_str(), link.c_str()), 0);
  // A link is refused although it leads to a folder that would pass by itself.
  EXPECT_FALSE(make_private_folder(link, ::geteuid()));
}

// Without XDG_RUNTIME_DIR the folder lies in the user's own state folder,
// never in the shared temporary folder, where another user could make it
// first; when it is not ours it is refused, never replaced.
TEST(IpcFolder, WithoutARuntimeFolderTheUsersStateFolderServes) {
  const std::string home = sonalin_test::make_temp_folder("home");
  const std::string tmp = sonalin_test::make_temp_folder("tmp");
  // What another user may have planted in the temporary folder.
  ASSERT_EQ(::symlink(home.c_str(), (tmp + "/sonalin-" + std::to_string(::geteuid())).c_str()), 0);
  sonalin_test::ScopedVariable no_runtime("XDG_RUNTIME_DIR", nullptr);
  sonalin_test::ScopedVariable tmpdir("TMPDIR", tmp.c_str());
  sonalin_test::ScopedVariable home_variable("HOME", home.c_str());
  struct stat st;
  {
    sonalin_test::ScopedVariable no_state("XDG_STATE_HOME", nullptr);
    // With neither variable set, the default below HOME is used, and the missing folders on the
    // way are created.
    EXPECT_EQ(runtime_folder(), home + "/.local/state/sonalin/runtime");
  }
  const std::string state = home + "/state";
  sonalin_test::ScopedVariable state_variable("XDG_STATE_HOME", state.c_str());
  const std::string folder = state + "/sonalin/runtime";
  EXPECT_EQ(runtime_folder(), folder);
  EXPECT_EQ(runtime_folder_location(), folder);
  ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  NamedMutex lock;
  EXPECT_TRUE(lock.open(u"RirezarClass_IpcTest"));
  lock.close();

  // A link in its place, or a file, is refused and left alone.
  std::filesystem::remove_all(folder);
  ASSERT_EQ(::symlink(tmp.c_str(), folder.c_str()), 0);
  EXPECT_EQ(runtime_folder(), "");
  // The location is still named when the folder there is refused, while runtime_folder answers
  // with an empty string.
  EXPECT_EQ(runtime_folder_location(), folder);
  // A lock needs the folder, so it cannot be opened without one.
  EXPECT_FALSE(lock.open(u"RirezarClass_IpcTest"));
  ASSERT_EQ(::unlink(folder.c_str()), 0);
  sonalin_test::write_file(folder, "");
  EXPECT_EQ(runtime_folder(), "");
  ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));

  // Too deep a folder could not hold the sockets' names.
  const std::string deep = state + "/" + std::string(100, 'd');
  // On Linux a socket address holds 108 bytes of path. The 100 letters and the 16 of
  // "/sonalin/runtime" already exceed that.
  sonalin_test::ScopedVariable deep_state("XDG_STATE_HOME", deep.c_str());
  EXPECT_EQ(runtime_folder(), "");
}

TEST(IpcPeerCheck, OnlyTheSameUserPasses) {
  EXPECT_TRUE(peer_allowed(1000, 1000));
  // Root is no exception: user 0 is refused where user 1000 is expected.
  EXPECT_FALSE(peer_allowed(0, 1000));
  EXPECT_FALSE(peer_allowed(1001, 1000));
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  // Starts from an arbitrary value, so the check below shows that the call filled it in.
  uid_t user = 12345;
  EXPECT_TRUE(peer_user(pair[0], user));
  EXPECT_EQ(user, ::geteuid());
  EXPECT_TRUE(peer_is_same_user(pair[0]));
  ::close(pair[0]);
  ::close(pair[1]);
  // When the peer cannot be determined, the answer is a refusal.
  EXPECT_FALSE(peer_is_same_user(-1));
}

TEST(IpcNamedMutex, ExcludesOtherHoldersAndSurvivesAKilledHolder) {
  // Two objects in one process must exclude each other too. A lock that belongs to the process as
  // a whole, such as a classic fcntl record lock, would let b in while a holds it.
  NamedMutex a, b;
  // The name becomes part of a path, so one that leads out of the folder is refused, as is an
  // empty one.
  EXPECT_FALSE(a.open(u"../escape"));
  EXPECT_FALSE(a.open(u""));
  ASSERT_TRUE(a.open(u"RirezarClass_IpcTest"));
  ASSERT_TRUE(b.open(u"RirezarClass_IpcTest"));
  ASSERT_TRUE(a.wait());
  EXPECT_FALSE(b.try_wait());
  a.release();
  EXPECT_TRUE(b.try_wait());
  b.release();

  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  // Both locks are released by now, so the child inherits none that is held.
  const pid_t holder = ::fork();
  if (holder == 0) {
    NamedMutex m;
    if (!m.open(u"RirezarClass_IpcTest") || !m.wait()) ::_exit(2);
    // Written only once the lock is held. The parent's read of this byte is what makes the failing
    // try_wait below certain.
    if (::write(ready[1], "x", 1) < 0) ::_exit(3);
    ::pause();
    ::_exit(0);
  }
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  EXPECT_FALSE(a.try_wait());
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  EXPECT_TRUE(a.wait());  // would block forever if the dead holder kept it
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST(IpcWindows, AnotherProcessIsListedReachedAndForgottenWhenItDies) {
  int report;
  const pid_t child = start_window_process(report);
  ASSERT_GT(child, 0);
  ASSERT_EQ(read_line(report), "ready");

  // Front first: the owned window, created last, stands before its owner.
  std::vector<DirectoryWindow> found = windows_of(child);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].info.title, u"Owned");
  EXPECT_TRUE(found[0].info.has_parent);
  EXPECT_EQ(found[1].info.class_name, u"IpcTestWindow");
  EXPECT_EQ(found[1].info.title, u"Peer");
  EXPECT_FALSE(found[1].info.has_parent);
  // From here on found[0] is the owner, "Peer", whose procedure is to receive the data.
  std::swap(found[0], found[1]);

  const std::string text = "record";
  LResult result = 0;
  ASSERT_EQ(send_copy_data(found[0], 0, CopyData{0, static_cast<uint32_t>(text.size()), text.data()}, &result),
            Delivery::done);
  EXPECT_EQ(result, 77);
  EXPECT_EQ(read_line(report), "0:6:record");
  // No bytes and no place for a result: both are optional, and the message must still arrive.
  ASSERT_EQ(send_copy_data(found[0], 0, CopyData{5, 0, nullptr}), Delivery::done);
  EXPECT_EQ(read_line(report), "5:0:");

  EXPECT_EQ(bring_to_foreground(found[0]), Delivery::done);
  EXPECT_EQ(read_line(report), "active");

  DirectoryWindow gone = found[0];
  // The process is alive but has no window of this number, which gives the same answer as a dead
  // process does further down.
  gone.info.window = 999999;
  EXPECT_EQ(send_copy_data(gone, 0, CopyData{0, 6, text.data()}), Delivery::gone);

  // A process killed outright leaves its socket behind; the next listing
  // skips and removes it.
  const std::string socket = socket_path_of(runtime_folder(), child);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(report);
  struct stat st;
  EXPECT_EQ(::stat(socket.c_str(), &st), 0);
  bool complete = false;
  EXPECT_TRUE(windows_of(child, &complete).empty());
  EXPECT_TRUE(complete);  // a dead process has no windows to miss
  EXPECT_NE(::stat(socket.c_str(), &st), 0);
  // The entry is now stale, as its process and socket are both gone. Sending reports that instead
  // of waiting.
  EXPECT_EQ(send_copy_data(found[0], 0, CopyData{0, 6, text.data()}), Delivery::gone);
}

// Connects without the library's client, so a test can send incomplete requests. Returns -1 on
// failure; otherwise the caller closes the descriptor. The zeroed address and the limit of one
// byte less keep the path terminated.
int connect_to_socket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

TEST(IpcWindows, StalledConnectionsHoldUpNoOtherAndSilenceIsNotAbsence) {
  int report;
  const pid_t child = start_window_process(report);
  ASSERT_GT(child, 0);
  ASSERT_EQ(read_line(report), "ready");
  const std::string socket = socket_path_of(runtime_folder(), child);

  // Connections of our own user that send nothing, or half a request.
  std::vector<int> stalled;
  Request request;
  // Half a header leaves the receiver waiting for the rest.
  const std::string half = encode_request(request).substr(0, kRequestHeaderSize / 2);
  for (int i = 0; i < 8; ++i) {
    const int fd = connect_to_socket(socket);
    ASSERT_GE(fd, 0);
    // Odd rounds send the half header and even ones nothing, which makes four stalled connections
    // of each kind.
    if (i % 2) {
      ASSERT_EQ(::send(fd, half.data(), half.size(), MSG_NOSIGNAL), static_cast<ssize_t>(half.size()));
    }
    stalled.push_back(fd);
  }
  bool complete = false;
  const std::vector<DirectoryWindow> found = windows_of(child, &complete);
  EXPECT_TRUE(complete);
  ASSERT_EQ(found.size(), 2u);
  const std::string text = "record";
  // The order is not swapped in this test, so the owner is found[1].
  ASSERT_EQ(send_copy_data(found[1], 0, CopyData{0, 6, text.data()}), Delivery::done);
  EXPECT_EQ(read_line(report), "0:6:record");

  // A process that lives but cannot answer leaves the listing incomplete.
  ::kill(child, SIGSTOP);
  // The kernel still accepts connections for a stopped process, but nobody answers them. No
  // windows are found, and `complete` must say that some may be missing, unlike for a killed
  // process.
  EXPECT_TRUE(windows_of(child, &complete).empty());
  EXPECT_FALSE(complete);
  ::kill(child, SIGCONT);
  // The windows are back, so the silent process was not taken for dead and its socket was left in
  // place.
  EXPECT_EQ(windows_of(child, &complete).size(), 2u);
  EXPECT_TRUE(complete);

  for (int fd : stalled) ::close(fd);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(report);
}

TEST(IpcWindows, OwnWindowsAreListedFirstAndPublisherWithdrawsItsSocket) {
  register_class(WindowClass{u"IpcOwnWindow", 0, &default_window_procedure});
  CreateWindowParams params;
  params.class_name = u"IpcOwnWindow";
  params.title = u"Mine";
  const Window mine = create_window(params);
  WindowPublisher publisher;
  ASSERT_TRUE(publisher.start());
  WindowPublisher second;
  EXPECT_FALSE(second.start());  // one per process
  const std::vector<DirectoryWindow> all = list_top_level_windows();
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all[0].process, ::getpid());
  EXPECT_EQ(all[0].info.window, mine.id);
  // The publisher's own helper window must not appear in the listing.
  for (const DirectoryWindow& w : all) EXPECT_NE(w.info.class_name, u"SonalinWindowPublisher");
  const std::string socket = publisher.socket_path();
  struct stat st;
  ASSERT_EQ(::stat(socket.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // An orderly stop removes the socket file at once; after a kill, the next listing does that.
  publisher.stop();
  EXPECT_NE(::stat(socket.c_str(), &st), 0);
  destroy_window(mine);
}

// Needs root to become another user; the folder's rights and the peer check
// must each keep that user out.
TEST(IpcWindows, AnotherUserCannotHandOverCommands) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as a second user";
  int report;
  const pid_t child = start_window_process(report);
  ASSERT_EQ(read_line(report), "ready");
  const std::vector<DirectoryWindow> found = windows_of(child);
  ASSERT_FALSE(found.empty());
  const std::string folder = runtime_folder();
  const std::string socket = socket_path_of(folder, child);

  // Forks a process that becomes user 65534, sends a request straight to the socket, and returns
  // that process's exit code, or -1 if a signal ended it.
  auto attempt_as_nobody = [&](bool open_rights) {
    const std::string sandbox = sonalin_test::sandbox();
    // Connecting needs search permission on every folder of the path and write permission on the
    // socket, so each level is loosened. What still refuses after that can only be the peer check.
    if (open_rights) {
      ::chmod(sandbox.c_str(), 0755);
      ::chmod((sandbox + "/runtime").c_str(), 0755);
      ::chmod(folder.c_str(), 0755);
      ::chmod(socket.c_str(), 0777);
    }
    const pid_t stranger = ::fork();
    if (stranger == 0) {
      // The group has to change first, because after setuid the process no longer has the right to
      // change it.
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
      // Straight at the socket, past our own client's checks. 0: answered,
      // 1: could not connect, 4: connected but refused.
      Request request;
      request.operation = Operation::copy_data;
      request.window = found[0].info.window;
      request.payload = "stop";
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      socket.copy(address.sun_path, sizeof address.sun_path - 1);
      if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(1);
      const std::string frame = encode_request(request);
      // The receiver may close the connection before the frame is sent. MSG_NOSIGNAL turns that
      // into an error, counted as refused, where SIGPIPE would kill the process and hide the
      // result.
      if (::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(frame.size())) ::_exit(4);
      char reply[kReplyHeaderSize];
      ::_exit(::read(fd, reply, sizeof reply) > 0 ? 0 : 4);
    }
    int status = 0;
    ::waitpid(stranger, &status, 0);
    ::chmod(sandbox.c_str(), 0700);
    ::chmod((sandbox + "/runtime").c_str(), 0700);
    ::chmod(folder.c_str(), 0700);
    ::chmod(socket.c_str(), 0600);
    // The rights are put back before returning, so the second attempt and the owner's own sending
    // below start from the private state.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(attempt_as_nobody(false), 1);  // the folder keeps it out
  EXPECT_EQ(attempt_as_nobody(true), 4);   // rights loosened: the peer check still refuses

  // Nothing arrived; the owner is still served.
  const std::string text = "record";
  ASSERT_EQ(send_copy_data(found[0], 0, CopyData{0, 6, text.data()}), Delivery::done);
  EXPECT_EQ(read_line(report), "0:6:record");
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(report);
}

TEST(IpcProtocol, WindowListsRoundTripAndMalformedInputIsRefused) {
  const std::vector<WindowInfo> windows = {{7, false, u"RirezarClass_Sonalin", u"Sonalin"},
                                           {9, true, u"#32770", u""}};
  const std::string bytes = encode_window_list(windows);
  std::vector<WindowInfo> back;
  ASSERT_TRUE(decode_window_list(bytes, back));
  EXPECT_EQ(back, windows);
  // Every shorter prefix must fail, and so must one byte too many below: the decoder has to use up
  // its input exactly.
  for (size_t cut = 0; cut < bytes.size(); ++cut) EXPECT_FALSE(decode_window_list(bytes.substr(0, cut), back));
  EXPECT_FALSE(decode_window_list(bytes + "x", back));

  Request request;
  request.operation = Operation::copy_data;
  request.window = 3;
  request.payload = "abc";
  const std::string frame = encode_request(request);
  Request decoded;
  uint32_t size = 0;
  // The header is decoded without the payload and yields its length, 3 for "abc", so a reader
  // knows how much more to expect.
  ASSERT_TRUE(decode_request_header(frame.substr(0, kRequestHeaderSize), decoded, size));
  EXPECT_EQ(size, 3u);
  EXPECT_EQ(decoded.window, 3u);
  std::string bad = frame.substr(0, kRequestHeaderSize);
  bad[6] = 9;  // unknown operation
  EXPECT_FALSE(decode_request_header(bad, decoded, size));
  // Starts again from the good header, so the refusal below is due to the size alone.
  bad = frame.substr(0, kRequestHeaderSize);
  bad[31] = 0x7F;  // far too large a payload
  EXPECT_FALSE(decode_request_header(bad, decoded, size));
}

}  // namespace
}  // namespace platform::ipc
