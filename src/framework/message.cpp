/*
 * Takes ownership of every sent or posted message from the call on. Sending delivers at once
 * through the installed dispatcher. Posting appends to a single process-wide queue, which
 * ProcessPostedMessages drains in order. After delivery, or on discard, the message is destroyed,
 * and when KillData is set its data element is destroyed with it.
 */
#include "framework/message.h"

#include <chrono>
#include <ctime>
#include <deque>
#include <memory>

namespace lestra::framework {
namespace {

MessageDispatcher g_dispatcher = nullptr;

std::deque<std::unique_ptr<TNemorMessage>>& Queue() {
  static std::deque<std::unique_ptr<TNemorMessage>> queue;
  return queue;
}

void Deliver(std::unique_ptr<TNemorMessage> message) {
  if (g_dispatcher != nullptr) g_dispatcher(*message);
}  // released here whether or not anybody took it

}  // namespace

TNemorMessage::TNemorMessage() : time_(NowAsDateTime()) {}

TNemorMessage::~TNemorMessage() {
  // data_ is held by identity, so data already destroyed elsewhere reads as nullptr, and deleting
  // nullptr does nothing. Anything thrown by the data's destructor is swallowed, since a
  // destructor must not throw.
  if (killData_) {
    try {
      delete data_.get();
    } catch (...) {
    }
  }
}

void TNemorMessage::SetPostIt(std::int32_t code) {
  // A zero code keeps the message's present code.
  if (code != 0) message_ = code;
  // The message now belongs to the queue.
  PostNemorMessage(this);
}

void TNemorMessage::SetSendIt(std::int32_t code) {
  if (code != 0) message_ = code;
  // The message is destroyed before SetSendIt returns, so the caller must not use it afterwards.
  SendNemorMessage(this);
}

LESTRA_PROPERTIES(TNemorMessage) {
  c.Computed<&TNemorMessage::Message, &TNemorMessage::SetMessage>("Message", Saving::Saved);
  c.Computed<&TNemorMessage::Sender, &TNemorMessage::SetSender>("Sender", Saving::Saved);
  c.Computed<&TNemorMessage::Receiver, &TNemorMessage::SetReceiver>("Receiver", Saving::Saved);
  c.Computed<&TNemorMessage::Data, &TNemorMessage::SetData>("Data", Saving::Saved);
  c.Computed<&TNemorMessage::KillData, &TNemorMessage::SetKillData>("KillData", Saving::Saved);
  c.Computed<&TNemorMessage::Time, &TNemorMessage::SetTime>("Time", Saving::Saved);
  c.Command<&TNemorMessage::SetPostIt>("PostIt");
  c.Command<&TNemorMessage::SetSendIt>("SendIt");
}

LESTRA_PROPERTIES(TNemorTextMessage) {
  c.Computed<&TNemorTextMessage::Text, &TNemorTextMessage::SetText>("Text", Saving::Saved);
}

void SetMessageDispatcher(MessageDispatcher dispatcher) { g_dispatcher = dispatcher; }

void SendNemorMessage(TNemorMessage* message) {
  if (message != nullptr) Deliver(std::unique_ptr<TNemorMessage>(message));
}

void PostNemorMessage(TNemorMessage* message) {
  if (message != nullptr) Queue().emplace_back(message);
}

void ProcessPostedMessages() {
  auto& queue = Queue();
  while (!queue.empty()) {
    // Each message is moved out and popped before delivery, so a dispatcher that posts more
    // messages appends behind the one being handled, and those are delivered in the same loop.
    std::unique_ptr<TNemorMessage> message = std::move(queue.front());
    queue.pop_front();
    Deliver(std::move(message));
  }
}

void DiscardPostedMessages() { Queue().clear(); }

std::size_t PostedMessageCount() { return Queue().size(); }

double NowAsDateTime() {
  using namespace std::chrono;
  // Day count since 1899-12-30 (25569 days before the Unix epoch), local time.
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  // tm_gmtoff adds the local offset from UTC, for example 3600 s in a zone one hour ahead. At the
  // Unix epoch in UTC the result is exactly 25569.0.
  double seconds = duration<double>(now.time_since_epoch()).count() + local.tm_gmtoff;
  return 25569.0 + seconds / 86400.0;
}

}  // namespace lestra::framework
