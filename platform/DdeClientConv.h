#pragma once
// A DDE client conversation: links to a server's service and topic, pokes items and closes,
// through the process's DDE manager.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/DdeHandles.h"
#include "platform/Ddeml.h"

namespace platform {

class TDdeMgr;

enum class TDdeConnectMode { ddeAutomatic, ddeManual };

class TDdeClientConv : public TComponent {
public:
    static constexpr const char* kClassName = "TDdeClientConv";
    // Needs the application's DDE manager; raises EInvalidOperation without one.
    explicit TDdeClientConv(TComponent* owner);
    // Closes an open conversation first, as CloseLink does.
    ~TDdeClientConv() override;

    // Closes what is open, then connects to the service and topic. True: the conversation is
    // open and the open event has run. False: nothing is open and the names are cleared.
    // Failing that first connection, the server application is started once (WinExec).
    bool SetLink(const std::string& service, const std::string& topic);
    // Hands the NUL-terminated text, with its NUL, to the library as an asynchronous poke of
    // the item. True when the transaction was started; whether the server took the data is
    // never reported.
    bool PokeData(const std::string& item, const char* data);
    // Afterwards nothing is open and the names are cleared. The close event fires first when
    // a conversation was open.
    void CloseLink();

    const std::string& DdeService() const { return service_; }
    const std::string& DdeTopic() const { return topic_; }
    const std::string& ServiceApplication() const { return serviceApplication_; }
    void SetServiceApplication(const std::string& commandLine) { serviceApplication_ = commandLine; }
    TDdeConnectMode ConnectMode() const { return connectMode_; }
    void SetConnectMode(TDdeConnectMode mode) { connectMode_ = mode; }
    // Only shapes data for attached client items, which this component has none of.
    bool FormatChars() const { return formatChars_; }
    void SetFormatChars(bool on) { formatChars_ = on; }

    const TNotifyEvent& OnOpen() const { return onOpen_; }
    void SetOnOpen(TNotifyEvent handler) { onOpen_ = std::move(handler); }
    const TNotifyEvent& OnClose() const { return onClose_; }
    void SetOnClose(TNotifyEvent handler) { onClose_ = std::move(handler); }

    bool Connected() const { return static_cast<bool>(conv_); }
    // While set, poke and request send nothing and fail; an asynchronous transaction's
    // completion clears it.
    bool Waiting() const { return waiting_; }
    // Conversations closed while their server was stalled, which end once it answers again.
    bool EndingLate() const { return !lateEnds_.empty(); }
    // The clipboard format of pokes and requests: 0 until a conversation first opens.
    uint32_t DataFormat() const { return dataFormat_; }

    void ReadProperty(const LayoutProperty& p, const HandlerResolver& handlers) override;

protected:
    // For requests of derived classes; valid while the component exists.
    dde::Ddeml& Api() const;
    dde::InstanceId Instance() const;
    dde::HConv Conv() const { return conv_.Get(); }
    // A transaction without data of the item on the open conversation, waited for as the
    // system's modal loop waits: the thread's messages go on being dispatched (paint, clicks,
    // timer ticks, what other programs send). It ends when the answer comes, after timeoutMs,
    // when the conversation ends or when the application is ending; an unanswered transaction
    // is abandoned. The data handle answered is the caller's; null when none came.
    dde::HData TransactWaiting(dde::Hsz item, uint32_t type, unsigned timeoutMs);

private:
    friend class TDdeMgr;
    struct Awaited;
    struct LateEnd;
    // From the manager's callback.
    void PartnerDisconnected();
    void TransactionComplete(uint32_t transaction, dde::HData data, dde::Hsz item, uint32_t format);
    // The component or the manager goes: close, end what waits for a stalled server without
    // waiting any longer, and forget the manager.
    void Detach();
    // The manager renews its instance, whose string handles go with it.
    void DropStringHandles();

    dde::HConv Connect();
    bool StillOpen(dde::HConv conv);
    // After a transaction the server left unanswered: waits, dispatching as TransactWaiting
    // does, until the server's thread takes messages again, at most as long as that
    // transaction waited. Wine's DdeDisconnect waits up to 10 s for a stalled server's
    // acknowledgement and takes nothing else off the queue meanwhile; ending the conversation
    // once the server answers does not block. Null when it answered (or nothing was late);
    // else the late end, which the server's answer completes whenever it comes.
    std::shared_ptr<LateEnd> WaitForPartner();
    // stalled: the server is busy with what it was asked last, and the program is ending.
    void FinishClose(const std::shared_ptr<LateEnd>& late, bool stalled);
    // Ends a conversation; one the library could not end lingers in its instance, which the
    // manager then renews.
    void End(dde::HConv conv);
    // As the program ends, a conversation whose server is stalled: ended without waiting.
    void EndWithoutWaiting(dde::HConv conv);
    void EndLate(const std::shared_ptr<LateEnd>& late);
    void Forget(const std::shared_ptr<LateEnd>& late);
    // The server's answer never comes for a conversation it has ended since: on Wine, whose
    // library tells nobody, it is found before the next link and ended then. On Windows the
    // library's notice says so (true when the conversation was one of the late ends).
    void EndLateEndsTheServerEnded();
    bool LateEndDisconnected(dde::HConv conv);
    void FireClose();

    TDdeMgr* mgr_;
    std::string service_, topic_;
    std::string serviceApplication_;
    TDdeConnectMode connectMode_ = TDdeConnectMode::ddeAutomatic;
    bool formatChars_ = false;
    bool waiting_ = false;
    uint32_t dataFormat_ = 0;
    dde::StringHandle serviceHandle_, topicHandle_;
    dde::Conversation conv_;
    Awaited* awaited_ = nullptr; // the transaction TransactWaiting waits for
    unsigned partnerLateMs_ = 0; // how long the last unanswered transaction waited; 0: none
    std::vector<std::shared_ptr<LateEnd>> lateEnds_;
    TNotifyEvent onOpen_, onClose_;
};

} // namespace platform
