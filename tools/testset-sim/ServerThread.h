#pragma once

#include <QObject>
#include <QThread>
#include <memory>
#include <utility>

namespace vesk::sim {

// Keeps an object that serves clients (a simulated instrument and its front
// end, a test's peer) in a thread of its own, with its own event loop, from
// construction to destruction. A client in the creating thread may then block
// on its calls (the bus link's VISA calls do) without starving the server.
//
// The object is made and destroyed in the server thread; call() runs a
// function there and waits for it. Plain members of the object that the other
// thread reads or writes must be safe for that (see SimTestSet).
template <class T>
class ServerThread {
public:
    template <class Factory>
    explicit ServerThread(Factory make) : m_anchor(new QObject)
    {
        m_anchor->moveToThread(&m_thread);
        m_thread.start();
        call([&] { m_object.reset(make()); });
    }
    ~ServerThread()
    {
        call([&] {
            m_object.reset();
            m_anchor->deleteLater(); // goes with the thread's end
        });
        m_thread.quit();
        m_thread.wait();
    }
    ServerThread(const ServerThread &) = delete;
    ServerThread &operator=(const ServerThread &) = delete;

    T &operator*() const { return *m_object; }
    T *operator->() const { return m_object.get(); }

    // Runs `function` in the server thread and returns its result.
    template <class Function>
    auto call(Function function) const
    {
        using Result = decltype(function());
        if constexpr (std::is_void_v<Result>) {
            QMetaObject::invokeMethod(m_anchor, std::move(function), Qt::BlockingQueuedConnection);
        } else {
            Result result{};
            QMetaObject::invokeMethod(
                m_anchor, [&] { result = function(); }, Qt::BlockingQueuedConnection);
            return result;
        }
    }

private:
    QThread m_thread;
    QObject *m_anchor;
    std::unique_ptr<T> m_object;
};

} // namespace vesk::sim
