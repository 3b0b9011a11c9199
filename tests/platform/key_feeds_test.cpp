// The feeds that read a descriptor, given a time to wait: a pipe as
// redirected standard input, and as a terminal's bytes.
#include "platform/keys/key_feeds.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>

#include "platform/keys/none_display.h"
#include "platform/terminal/terminal_feed.h"

namespace talvorin {
namespace {

using platform::ByteFeed;
using platform::KeyAction;
using platform::KeyFeed;
using platform::NoneDisplay;
using platform::TerminalFeed;

class Pipe {
 public:
  Pipe() { EXPECT_EQ(::pipe(ends_), 0); }
  ~Pipe() {
    close_writing();
    ::close(ends_[0]);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  int reading() const { return ends_[0]; }
  void write(std::string_view bytes) {
    ASSERT_EQ(::write(ends_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void close_writing() {
    if (ends_[1] >= 0) ::close(ends_[1]);
    ends_[1] = -1;
  }

 private:
  int ends_[2] = {-1, -1};
};

TEST(KeyFeeds, RedirectedInputLooksWithoutWaitingAndWaitsWhenAsked) {
  Pipe input;
  NoneDisplay display;
  ByteFeed feed(input.reading(), display);
  std::deque<KeyAction> queue;
  EXPECT_EQ(feed.fill(queue, 0), KeyFeed::Result::Interrupted) << "nothing typed yet";
  EXPECT_TRUE(queue.empty());
  input.write("7\n");
  EXPECT_EQ(feed.fill(queue, 0), KeyFeed::Result::Filled);
  ASSERT_EQ(queue.size(), 2u);
  EXPECT_EQ(queue[0], KeyAction::of(Key::character('7')));
  EXPECT_EQ(queue[1], KeyAction::of(Key::character(ascii::kEnter)));
  input.close_writing();
  queue.clear();
  EXPECT_EQ(feed.fill(queue, -1), KeyFeed::Result::Ended);
  EXPECT_EQ(feed.fill(queue, 0), KeyFeed::Result::Ended);
}

TEST(KeyFeeds, ATerminalsLoneEscIsTheEscKeyOnceItsTimeHasPassed) {
  Pipe terminal;
  NoneDisplay display;
  TerminalFeed feed(terminal.reading(), display);
  std::deque<KeyAction> queue;
  EXPECT_EQ(feed.fill(queue, 0), KeyFeed::Result::Interrupted);
  // A whole sequence at once is its key, without waiting.
  terminal.write("\x1b[A");
  EXPECT_EQ(feed.fill(queue, 0), KeyFeed::Result::Filled);
  ASSERT_EQ(queue.size(), 1u);
  EXPECT_EQ(queue[0], KeyAction::of(Key::extended(scan::kUp)));
  queue.clear();
  // A lone Esc may be the start of one: a feed that may wait gives it as
  // Esc when no more comes.
  terminal.write("\x1b");
  while (queue.empty()) feed.fill(queue, -1);
  ASSERT_EQ(queue.size(), 1u);
  EXPECT_EQ(queue[0], KeyAction::of(Key::character(ascii::kEsc)));
}

}  // namespace
}  // namespace talvorin
