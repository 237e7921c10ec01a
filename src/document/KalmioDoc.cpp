#include "document/KalmioDoc.h"

CKalmioDoc::CKalmioDoc(IDocumentHost &host)
    : m_aEditRecord(1), m_host(host)
{
}

CKalmioDoc::~CKalmioDoc() = default;
