/*
 * Turns a signed message into one SignatureCheck per signature found in its security headers.
 * Control runs from checkSignatures through parse and collect to checkOne, which reads the
 * certificate, algorithms and reference, then compares a digest and verifies a signature over
 * canonical bytes. The canonicalElement functions use the same parsing and canonicalisation to
 * return bytes alone. Nodes are borrowed from the parsed document, so it must outlive every
 * search, while results hold their own copies. The GOST engine is shared by the whole process and
 * has to be loaded before digests or keys are used.
 */
#include "xml_signature_check.h"

#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <openssl/engine.h>
#include <openssl/evp.h>
#include <openssl/obj_mac.h>
#include <openssl/x509.h>

#include <memory>
#include <mutex>

namespace Tools::XmlSignatureCheck {
namespace {

const char *const DsNs = "http://www.w3.org/2000/09/xmldsig#";
const char *const WsseNs = "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd";

// Lets unique_ptr release the tree through libxml2, which frees all its nodes at once; node
// pointers taken from it die with it.
struct DocFree {
    void operator()(xmlDoc *d) const { xmlFreeDoc(d); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

DocPtr parse(const QByteArray &document, QString *error) {
    // Clears an error left by an earlier call, so the message read below belongs to this parse.
    xmlResetLastError();
    // XML_PARSE_NONET keeps the parser from fetching external resources over the network. On
    // success *error is left as the caller had it.
    DocPtr doc(xmlReadMemory(document.constData(), int(document.size()), "message.xml", nullptr, XML_PARSE_NONET));
    if (!doc && error) {
        const xmlError *e = xmlGetLastError();
        *error = e && e->message ? QString::fromUtf8(e->message).trimmed() : QStringLiteral("not well-formed");
    }
    return doc;
}

// Compares the namespace URI, not the prefix, so a document may bind any prefix. An element
// without a namespace never matches.
bool isElement(xmlNode *n, const char *local, const char *ns) {
    return n && n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, BAD_CAST local) && n->ns
           && xmlStrEqual(n->ns->href, BAD_CAST ns);
}

// Looks at direct children only and accepts a null parent, so lookups can be chained: a missing
// SignedInfo gives a null Reference instead of a crash.
xmlNode *child(xmlNode *parent, const char *local, const char *ns) {
    for (xmlNode *n = parent ? parent->children : nullptr; n; n = n->next) {
        if (isElement(n, local, ns))
            return n;
    }
    return nullptr;
}

QString textOf(xmlNode *n) {
    if (!n)
        return {};
    // Joins the text of all descendants into a new string that the caller must release with
    // xmlFree.
    xmlChar *content = xmlNodeGetContent(n);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(content));
    xmlFree(content);
    return text;
}

// Matches the local name in any namespace, so both Id and wsu:Id answer to "Id"; the first one in
// attribute order wins. An absent attribute or a null node gives a null string.
QString attribute(xmlNode *n, const char *local) {
    for (xmlAttr *a = n ? n->properties : nullptr; a; a = a->next) {
        if (xmlStrEqual(a->name, BAD_CAST local)) {
            xmlChar *v = xmlNodeListGetString(n->doc, a->children, 1);
            const QString value = QString::fromUtf8(reinterpret_cast<const char *>(v));
            xmlFree(v);
            return value;
        }
    }
    return {};
}

// Searches n and its following siblings, each with its subtree, depth first. With duplicate ids
// the first in document order is returned.
xmlNode *findById(xmlNode *n, const QString &id) {
    for (; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        if (attribute(n, "Id") == id)
            return n;
        if (xmlNode *inner = findById(n->children, id))
            return inner;
    }
    return nullptr;
}

// Walks in the same order as findById, so the search also covers the siblings after n, not just
// what lies inside it.
xmlNode *findByName(xmlNode *n, const char *local, const char *ns) {
    for (; n; n = n->next) {
        if (isElement(n, local, ns))
            return n;
        if (xmlNode *inner = findByName(n->children, local, ns))
            return inner;
    }
    return nullptr;
}

// The node set of the element's subtree, as a signature reference selects it.
int visible(void *target, xmlNode *node, xmlNode *parent) {
    // A namespace declaration is an xmlNs passed as a node and has no usable parent link, so the
    // walk up starts at the parent libxml2 supplies.
    xmlNode *n = node && node->type != XML_NAMESPACE_DECL ? node : parent;
    if (node && node->type == XML_ATTRIBUTE_NODE)
        n = node->parent;
    for (; n; n = n->parent) {
        if (n == static_cast<xmlNode *>(target))
            return 1;
    }
    return 0;
}

// Runs over the whole document with visible as a filter instead of copying the subtree, so
// prefixes declared on ancestors still resolve. For example, a prefix declared on the envelope but
// used by the body is written out on the body. A null element or a failed run gives empty bytes.
QByteArray canonical(xmlDoc *doc, xmlNode *element) {
    if (!element)
        return {};
    xmlBuffer *buffer = xmlBufferCreate();
    xmlOutputBuffer *out = xmlOutputBufferCreateBuffer(buffer, nullptr);
    const int rc = xmlC14NExecute(doc, visible, element, XML_C14N_EXCLUSIVE_1_0, nullptr, 0, out);
    // Closing flushes pending output into buffer, so it must come before the content is read; the
    // buffer itself is still ours to free.
    xmlOutputBufferClose(out);
    QByteArray result;
    if (rc >= 0)
        result = QByteArray(reinterpret_cast<const char *>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return result;
}

QByteArray base64(const QString &text) { return QByteArray::fromBase64(text.toLatin1()); }

QByteArray digestOf(const char *md, const QByteArray &data) {
    const EVP_MD *type = EVP_get_digestbyname(md);
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    // An unknown digest name or a failed computation gives an empty array, which callers must not
    // take for a digest.
    if (!type || !EVP_Digest(data.constData(), size_t(data.size()), value, &length, type, nullptr))
        return {};
    return QByteArray(reinterpret_cast<const char *>(value), int(length));
}

// The digest of the certificate's GOST key kind; null for another key.
const char *digestNameOfKey(const QByteArray &certificateDer) {
    const auto *p = reinterpret_cast<const unsigned char *>(certificateDer.constData());
    // d2i_X509 advances the pointer it is given, hence the separate p.
    X509 *cert = d2i_X509(nullptr, &p, long(certificateDer.size()));
    if (!cert)
        return nullptr;
    const char *name = nullptr;
    // These names must stay identical to those of digestNameOfUri, because checkOne compares the
    // two as strings. They are literals, so they outlive the certificate freed below.
    switch (EVP_PKEY_get_base_id(X509_get0_pubkey(cert))) {
    case NID_id_GostR3410_2001: name = "md_gost94"; break;
    case NID_id_GostR3410_2012_256: name = "md_gost12_256"; break;
    case NID_id_GostR3410_2012_512: name = "md_gost12_512"; break;
    default: break;
    }
    X509_free(cert);
    return name;
}

bool verify(const char *md, const QByteArray &certificateDer, const QByteArray &data, const QByteArray &signature) {
    const auto *p = reinterpret_cast<const unsigned char *>(certificateDer.constData());
    X509 *cert = d2i_X509(nullptr, &p, long(certificateDer.size()));
    if (!cert)
        return false;
    // The key is borrowed from the certificate: it is not freed here, and the certificate must
    // live until verification ends.
    EVP_PKEY *key = X509_get0_pubkey(cert);
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    const EVP_MD *type = EVP_get_digestbyname(md);
    // Only 1 means success; OpenSSL may also return 0 or a negative value, so a plain truth test
    // would accept errors.
    bool ok = key && type && EVP_DigestVerifyInit(ctx, nullptr, type, nullptr, key) == 1
              && EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char *>(signature.constData()),
                                  size_t(signature.size()), reinterpret_cast<const unsigned char *>(data.constData()),
                                  size_t(data.size()))
                     == 1;
    EVP_MD_CTX_free(ctx);
    X509_free(cert);
    return ok;
}

// Fills in actor, certificate, reference id and uuid before the first early return, so a result
// with an error still tells which signature it concerns. The boolean fields stay false until their
// check is reached.
SignatureCheck checkOne(xmlDoc *doc, xmlNode *security, xmlNode *signature) {
    SignatureCheck check;
    check.actor = attribute(security, "actor");
    check.certificate = base64(textOf(child(security, "BinarySecurityToken", WsseNs)));
    xmlNode *signedInfo = child(signature, "SignedInfo", DsNs);
    xmlNode *reference = child(signedInfo, "Reference", DsNs);
    // Drops the leading "#": "#body" becomes "body".
    check.referenceId = attribute(reference, "URI").mid(1);
    const char *digestMd = digestNameOfUri(attribute(child(reference, "DigestMethod", DsNs), "Algorithm"));
    const char *signatureMd = digestNameOfUri(attribute(child(signedInfo, "SignatureMethod", DsNs), "Algorithm"));
    for (xmlNode *n = signature->children; n; n = n->next) {
        // Compares the local name alone, in lower case and in any namespace. If several children
        // match, the last one sets the uuid.
        if (n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, BAD_CAST "object"))
            check.mrpaUuid = textOf(findByName(n, "uuid", "urn:ru:krv:integration:types:mchd:v01")).trimmed();
    }
    if (!signedInfo || !reference || check.certificate.isEmpty()) {
        check.error = QStringLiteral("signature without SignedInfo, Reference or token");
        return check;
    }
    if (!digestMd || !signatureMd) {
        check.error = QStringLiteral("unknown algorithm");
        return check;
    }
    const char *keyMd = digestNameOfKey(check.certificate);
    // All three names must agree: a 2012 256-bit key with a md_gost94 digest gives false. No error
    // is set for this, and the remaining checks still run.
    check.algorithmsMatchKey = keyMd && qstrcmp(keyMd, digestMd) == 0 && qstrcmp(keyMd, signatureMd) == 0;
    xmlNode *target = findById(xmlDocGetRootElement(doc), check.referenceId);
    if (!target) {
        check.error = QStringLiteral("no element with Id ") + check.referenceId;
        return check;
    }
    const QByteArray expected = base64(textOf(child(reference, "DigestValue", DsNs)));
    // The emptiness test matters because digestOf returns empty bytes on failure, which would
    // otherwise equal a missing DigestValue.
    check.digestMatches = !expected.isEmpty() && digestOf(digestMd, canonical(doc, target)) == expected;
    // The signature covers the canonical SignedInfo, not the target element; the target is bound
    // to it only through DigestValue, so neither check suffices alone.
    check.signatureValid = verify(signatureMd, check.certificate, canonical(doc, signedInfo),
                                  base64(textOf(child(signature, "SignatureValue", DsNs))));
    return check;
}

void collect(xmlDoc *doc, xmlNode *n, std::vector<SignatureCheck> &out) {
    for (; n; n = n->next) {
        // Takes only Signature elements directly under Security and does not descend further into
        // that block; other elements are searched recursively.
        if (isElement(n, "Security", WsseNs)) {
            for (xmlNode *s = n->children; s; s = s->next) {
                if (isElement(s, "Signature", DsNs))
                    out.push_back(checkOne(doc, n, s));
            }
        } else if (n->type == XML_ELEMENT_NODE) {
            collect(doc, n->children, out);
        }
    }
}

} // namespace

bool loadGostEngine() {
    static bool loaded = false;
    static std::once_flag once;
    // Runs the load once even with concurrent callers; later calls return the stored outcome, so a
    // failed load is not retried.
    std::call_once(once, [] {
        ENGINE *engine = ENGINE_by_id("gost");
        // Setting the engine as default lets the plain EVP calls above use it without naming it.
        if (engine && ENGINE_init(engine) && ENGINE_set_default(engine, ENGINE_METHOD_ALL))
            loaded = true;
        if (engine)
            ENGINE_free(engine);
    });
    return loaded;
}

const char *digestNameOfUri(const QString &uri) {
    if (uri == u"http://www.w3.org/2001/04/xmldsig-more#gostr3411"
        || uri == u"http://www.w3.org/2001/04/xmldsig-more#gostr34102001-gostr3411")
        return "md_gost94";
    // Matching the ending serves digest and signature identifiers alike: one ending in
    // "gostr34102012-gostr34112012-256" also gives md_gost12_256.
    if (uri.endsWith(u"gostr34112012-256"))
        return "md_gost12_256";
    if (uri.endsWith(u"gostr34112012-512"))
        return "md_gost12_512";
    return nullptr;
}

std::vector<SignatureCheck> checkSignatures(const QByteArray &document, QString *error) {
    loadGostEngine();
    std::vector<SignatureCheck> out;
    DocPtr doc = parse(document, error);
    if (doc)
        collect(doc.get(), xmlDocGetRootElement(doc.get()), out);
    return out;
}

QByteArray canonicalElementById(const QByteArray &document, const QString &id) {
    DocPtr doc = parse(document, nullptr);
    // A document that does not parse and an id that is not found both come back as empty bytes,
    // with no reason given.
    return doc ? canonical(doc.get(), findById(xmlDocGetRootElement(doc.get()), id)) : QByteArray();
}

QByteArray canonicalElementByName(const QByteArray &document, const char *localName, const char *namespaceUri) {
    DocPtr doc = parse(document, nullptr);
    return doc ? canonical(doc.get(), findByName(xmlDocGetRootElement(doc.get()), localName, namespaceUri))
               : QByteArray();
}

} // namespace Tools::XmlSignatureCheck
