#pragma once
// Intrusive reference counting. Objects are made with one reference owned by the autorelease
// pool, which drops it at the end of the frame: a node nobody added to the tree by then is freed.
#include <cstddef>
#include <utility>
#include <vector>

namespace engine
{

class Ref
{
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() = default;

    void retain() const { ++refs_; }
    void release() const
    {
        if (--refs_ == 0)
            delete this;
    }
    int referenceCount() const { return refs_; }

private:
    mutable int refs_ = 1;
};

// The pool that releases objects made this frame. The director drains it after every frame.
class AutoreleasePool
{
public:
    static void add(const Ref* r) { objects().push_back(r); }
    static void drain()
    {
        // Releasing may free objects whose destructors autorelease more; loop until empty.
        while (!objects().empty())
        {
            std::vector<const Ref*> batch;
            batch.swap(objects());
            for (const Ref* r : batch)
                r->release();
        }
    }

private:
    static std::vector<const Ref*>& objects()
    {
        static std::vector<const Ref*> v;
        return v;
    }
};

// A retaining pointer to a Ref.
template <class T> class Ptr
{
public:
    Ptr() = default;
    Ptr(T* p) : p_(p)
    {
        if (p_)
            p_->retain();
    }
    Ptr(const Ptr& o) : Ptr(o.p_) {}
    Ptr(Ptr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U> Ptr(const Ptr<U>& o) : Ptr(o.get()) {}
    ~Ptr()
    {
        if (p_)
            p_->release();
    }
    Ptr& operator=(Ptr o) noexcept
    {
        std::swap(p_, o.p_);
        return *this;
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const Ptr& o) const { return p_ == o.p_; }
    bool operator==(const T* o) const { return p_ == o; }

private:
    T* p_ = nullptr;
};

// Hands the caller's reference to the pool; returns the object for chaining.
template <class T> T* autorelease(T* t)
{
    if (t)
        AutoreleasePool::add(t);
    return t;
}

// Makes a T with its first reference in the autorelease pool (the engine's usual "create").
template <class T, class... Args> T* make(Args&&... args)
{
    T* t = new T(std::forward<Args>(args)...);
    AutoreleasePool::add(t);
    return t;
}

} // namespace engine
