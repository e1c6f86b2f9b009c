#include "fake_stream_socket.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace testsupport {

void FakeStreamSocket::asyncConnect(const engine::IPEndPoint& endPoint, ConnectHandler done) {
    {
        std::lock_guard lock(mu_);
        endPoint_ = endPoint;
        if (throwOnConnect) std::rethrow_exception(throwOnConnect);
        connect_ = std::move(done);
    }
    if (inlineConnect) completeConnect();
}

void FakeStreamSocket::asyncSend(const std::uint8_t* data, std::size_t count, TransferHandler done) {
    {
        std::lock_guard lock(mu_);
        if (throwOnSend) std::rethrow_exception(throwOnSend);
        send_ = std::move(done);
        sendData_ = data;
        sendCount_ = count;
    }
    if (inlineSend) completeSend();
}

void FakeStreamSocket::asyncReceive(std::uint8_t* buffer, std::size_t count, TransferHandler done) {
    std::lock_guard lock(mu_);
    if (throwOnReceive) std::rethrow_exception(throwOnReceive);
    receive_ = std::move(done);
    receiveBuffer_ = buffer;
    receiveCount_ = count;
}

bool FakeStreamSocket::connected() const {
    std::lock_guard lock(mu_);
    return connected_;
}

void FakeStreamSocket::shutdownBoth() {
    std::lock_guard lock(mu_);
    ++shutdowns_;
    if (throwOnShutdown) std::rethrow_exception(throwOnShutdown);
}

void FakeStreamSocket::close() {
    std::function<void()> hook;
    {
        std::lock_guard lock(mu_);
        closed_ = true;
        connected_ = false;
        hook = std::exchange(onClose, nullptr);
    }
    if (hook) hook();
    if (throwOnClose) std::rethrow_exception(throwOnClose);
}

void FakeStreamSocket::setNoDelay(bool on) {
    std::lock_guard lock(mu_);
    noDelay_ = on;
}

bool FakeStreamSocket::completeConnect(std::exception_ptr error) {
    ConnectHandler done;
    {
        std::lock_guard lock(mu_);
        if (!connect_) return false;
        done = std::move(connect_);
        connect_ = nullptr;
        if (!error) connected_ = true;
    }
    done(error);
    return true;
}

bool FakeStreamSocket::completeSend(std::size_t n) {
    TransferHandler done;
    {
        std::lock_guard lock(mu_);
        if (!send_) return false;
        n = std::min({n, sendCount_, maxSendChunk});
        sent_.insert(sent_.end(), sendData_, sendData_ + n);
        done = std::move(send_);
        send_ = nullptr;
    }
    done(nullptr, n);
    return true;
}

bool FakeStreamSocket::failSend(std::exception_ptr error) {
    TransferHandler done;
    {
        std::lock_guard lock(mu_);
        if (!send_) return false;
        done = std::move(send_);
        send_ = nullptr;
    }
    done(error, 0);
    return true;
}

bool FakeStreamSocket::deliver(const Bytes& chunk) {
    TransferHandler done;
    std::size_t n;
    {
        std::lock_guard lock(mu_);
        if (!receive_) return false;
        n = std::min(chunk.size(), receiveCount_);
        if (n > 0) std::memcpy(receiveBuffer_, chunk.data(), n);
        done = std::move(receive_);
        receive_ = nullptr;
    }
    done(nullptr, n);
    return true;
}

bool FakeStreamSocket::peerClose() { return deliver({}); }

bool FakeStreamSocket::failReceive(std::exception_ptr error) {
    TransferHandler done;
    {
        std::lock_guard lock(mu_);
        if (!receive_) return false;
        done = std::move(receive_);
        receive_ = nullptr;
    }
    done(error, 0);
    return true;
}

int FakeStreamSocket::drainSends(int limit) {
    int rounds = 0;
    while (rounds < limit && completeSend()) ++rounds;
    return rounds;
}

void FakeStreamSocket::dropPending() {
    ConnectHandler c;
    TransferHandler s, r;
    {
        std::lock_guard lock(mu_);
        c = std::move(connect_);
        s = std::move(send_);
        r = std::move(receive_);
        connect_ = nullptr;
        send_ = receive_ = nullptr;
    }
}

FakeStreamSocket::Bytes FakeStreamSocket::sent() const {
    std::lock_guard lock(mu_);
    return sent_;
}
bool FakeStreamSocket::hasPendingConnect() const {
    std::lock_guard lock(mu_);
    return static_cast<bool>(connect_);
}
bool FakeStreamSocket::hasPendingSend() const {
    std::lock_guard lock(mu_);
    return static_cast<bool>(send_);
}
bool FakeStreamSocket::hasPendingReceive() const {
    std::lock_guard lock(mu_);
    return static_cast<bool>(receive_);
}
std::size_t FakeStreamSocket::pendingSendSize() const {
    std::lock_guard lock(mu_);
    return send_ ? sendCount_ : 0;
}
bool FakeStreamSocket::isClosed() const {
    std::lock_guard lock(mu_);
    return closed_;
}
int FakeStreamSocket::shutdowns() const {
    std::lock_guard lock(mu_);
    return shutdowns_;
}
bool FakeStreamSocket::noDelay() const {
    std::lock_guard lock(mu_);
    return noDelay_;
}
engine::IPEndPoint FakeStreamSocket::endPoint() const {
    std::lock_guard lock(mu_);
    return endPoint_;
}

}  // namespace testsupport
