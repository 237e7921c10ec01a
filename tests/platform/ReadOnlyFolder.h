#pragma once

#include <QString>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// Makes a folder unwritable for the life of the object, also when the tests run as root:
// root's permission override is dropped from the thread's effective capabilities (it stays
// permitted and comes back at the end), so the folder's mode bits hold.
class CReadOnlyFolder {
public:
    explicit CReadOnlyFolder(const QString &folder) : m_folder(folder.toLocal8Bit())
    {
        ::chmod(m_folder.constData(), 0500);
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_dropped = ::syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~CReadOnlyFolder()
    {
        if (m_dropped)
            ::syscall(SYS_capset, &m_header, m_saved);
        ::chmod(m_folder.constData(), 0700);
    }
    CReadOnlyFolder(const CReadOnlyFolder &) = delete;
    CReadOnlyFolder &operator=(const CReadOnlyFolder &) = delete;

private:
    QByteArray m_folder;
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
    bool m_dropped = false;
};
