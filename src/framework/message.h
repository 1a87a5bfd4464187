#pragma once
// Messages that elements send and post to each other. Sender, receiver and data
// are held by identity, so a message that outlives one of them finds nullptr.
// Sent messages are dispatched before the call returns, posted ones when the queue
// is processed; a message that nobody receives is destroyed.
#include <cstdint>
#include <string>

#include "framework/element.h"
#include "framework/identity.h"

namespace lestra::framework {

class TNemorMessage : public TElement {
  LESTRA_CLASS(TNemorMessage, TElement)
  TNemorMessage();
  ~TNemorMessage() override;

  std::int32_t Message() const { return message_; }
  void SetMessage(std::int32_t code) { message_ = code; }
  TElement* Sender() const { return sender_.get(); }
  void SetSender(TElement* e) { sender_ = e; }
  TElement* Receiver() const { return receiver_.get(); }
  void SetReceiver(TElement* e) { receiver_ = e; }
  TElement* Data() const { return data_.get(); }
  void SetData(TElement* e) { data_ = e; }
  bool KillData() const { return killData_; }
  void SetKillData(bool kill) { killData_ = kill; }
  double Time() const { return time_; }  // days since 1899-12-30
  void SetTime(double time) { time_ = time; }
  void SetPostIt(std::int32_t code);
  void SetSendIt(std::int32_t code);

 private:
  std::int32_t message_ = 0;
  bool killData_ = false;
  double time_ = 0;
  ElementRef sender_, receiver_, data_;
};

class TNemorTextMessage : public TNemorMessage {
  LESTRA_CLASS(TNemorTextMessage, TNemorMessage)
  const std::string& Text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }

 private:
  std::string text_;
};

// Delivery of one message; takes no ownership. Installed by whoever runs the
// event loop; by default none is installed and messages are only released.
using MessageDispatcher = void (*)(TNemorMessage& message);
void SetMessageDispatcher(MessageDispatcher dispatcher);

// Takes ownership; delivers now, then destroys the message.
void SendNemorMessage(TNemorMessage* message);
// Takes ownership; queues the message.
void PostNemorMessage(TNemorMessage* message);
// Delivers and destroys every queued message, including ones posted meanwhile.
void ProcessPostedMessages();
// Destroys queued messages without delivering them.
void DiscardPostedMessages();
std::size_t PostedMessageCount();

// The current time as a day count since 1899-12-30.
double NowAsDateTime();

}  // namespace lestra::framework
