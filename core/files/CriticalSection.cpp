#include "core/files/CriticalSection.h"

#include <mutex>
#include <new>

namespace Orvex {

struct CriticalSection::Impl {
    std::recursive_mutex mutex;
};

CriticalSection::CriticalSection() : m_impl(new (std::nothrow) Impl) {}

CriticalSection::~CriticalSection() { delete m_impl; }

void CriticalSection::Enter() {
    if (m_impl)
        m_impl->mutex.lock();
}

void CriticalSection::Leave() {
    if (m_impl)
        m_impl->mutex.unlock();
}

} // namespace Orvex
