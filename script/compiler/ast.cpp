/*
 * Renders syntax trees as parenthesized text, one "(kind ...)" group per node, with a missing
 * child written as "-". DumpNode and DumpList drive a Dumper. Its Node walks a left-leaning chain
 * of operators, calls, members, indexes and else-if branches in a loop: it writes each link's
 * prefix, stacks the link, writes the innermost node, then unstacks the links and writes their
 * suffixes. Other children are written by recursion through Children and List. TokenName supplies
 * the operator and keyword text.
 */
#include "script/compiler/ast.h"

#include "script/compiler/tokens.h"

#include <charconv>
#include <string>
#include <vector>

namespace zelph {
namespace {

// Gives the short tag written after "(" for each kind; any value the switch does not name gives
// "?".
const char* KindName(NodeKind kind)
{
    switch (kind) {
    case N_COMMA: return "comma";
    case N_ASSIGN: return "assign";
    case N_CONDITIONAL: return "cond";
    case N_LOGICAL: return "logical";
    case N_BITWISE: return "bitwise";
    case N_EQUALITY: return "equality";
    case N_RELATIONAL: return "relational";
    case N_SHIFT: return "shift";
    case N_MULTIPLICATIVE: return "mul";
    case N_ADDITIVE: return "add";
    case N_THIS: return "this";
    case N_NULL: return "null";
    case N_TRUE: return "true";
    case N_FALSE: return "false";
    case N_NAME: return "name";
    case N_NUMBER: return "number";
    case N_INTEGER: return "integer";
    case N_STRING: return "string";
    case N_CALL: return "call";
    case N_MEMBER: return "member";
    case N_INDEX: return "index";
    case N_NEW: return "new";
    case N_POSTFIX: return "postfix";
    case N_UNARY: return "unary";
    case N_REGEXP: return "regexp";
    case N_ARRAY: return "array";
    case N_OBJECT: return "object";
    case N_BLOCK: return "block";
    case N_FUNCTION_BINDING: return "binding";
    case N_VAR: return "var";
    case N_ITEM: return "item";
    case N_EXPR_STMT: return "expr";
    case N_IF: return "if";
    case N_WHILE: return "while";
    case N_FOR: return "for";
    case N_FOR_IN: return "forin";
    case N_CONTINUE: return "continue";
    case N_BREAK: return "break";
    case N_RETURN: return "return";
    case N_WITH: return "with";
    case N_TRY: return "try";
    case N_THROW: return "throw";
    case N_DO: return "do";
    case N_SWITCH: return "switch";
    case N_LABEL: return "label";
    case N_FUNCTION: return "function";
    case N_UNDEFINED: return "undefined";
    case N_VAR_DECL: return "decl";
    }
    return "?";
}

// The child through which a node's chain goes on (the left operand of a
// left-associative operator, the callee, the object of a member or an index,
// the else branch of an if), or null: chains of any length are dumped without
// recursion. The child is the last thing written before the node's suffix.
const Node* ChainChild(const Node* n)
{
    switch (n->kind) {
    case N_COMMA:
    case N_LOGICAL:
    case N_BITWISE:
    case N_EQUALITY:
    case N_RELATIONAL:
    case N_SHIFT:
    case N_MULTIPLICATIVE:
    case N_ADDITIVE:
    case N_INDEX:
    case N_MEMBER:
    case N_CALL:
    case N_NEW:
        return n->a;
    case N_IF:
        // Only an else branch that is itself an if continues the chain, so an else-if ladder loops
        // instead of recursing; a plain else is written by Single through Children(n, 3).
        return n->c && n->c->kind == N_IF ? n->c : nullptr;
    default:
        return nullptr;
    }
}

// Builds the dump in out. chain_ holds the links whose suffix is still pending, and every nested
// Node call shares it.
class Dumper {
public:
    std::string out;

    void Node(const zelph::Node* n)
    {
        // Marks where this call's links start on the shared stack, so a nested call (one from a
        // suffix's right operand) unwinds only its own links.
        const std::size_t outer = chain_.size();
        // For a + b + c, this writes "(add + (add + ", then Single writes (name "a"), and the
        // suffixes add (name "b")) and then (name "c")).
        while (const zelph::Node* child = n ? ChainChild(n) : nullptr) {
            Prefix(n);
            chain_.push_back(n);
            n = child;
        }
        Single(n);
        // Suffixes come out innermost first, so each link closes its parenthesis before the outer
        // link writes its right operand.
        while (chain_.size() > outer) {
            const zelph::Node* link = chain_.back();
            chain_.pop_back();
            Suffix(link);
        }
    }

private:
    // A chain's link up to its chain child.
    void Prefix(const zelph::Node* n)
    {
        out += '(';
        out += KindName(n->kind);
        // An if link writes its condition and then-branch here, because its chain child is the
        // else branch and must come last.
        if (n->kind == N_IF) {
            Children(n, 2);
        } else if (n->kind != N_COMMA && n->kind != N_INDEX && n->kind != N_MEMBER && n->kind != N_CALL &&
                   n->kind != N_NEW) {
            // Operator links name their token, such as "+"; comma, index, member, call and new
            // write only their kind.
            out += ' ';
            out += TokenName(n->op);
        }
        out += ' ';
    }
    // The rest of a chain's link after its chain child.
    void Suffix(const zelph::Node* n)
    {
        // Call and new write their argument list from b, and a member writes its property name. An
        // if has nothing left, since its else came as the chain child.
        switch (n->kind) {
        case N_CALL:
        case N_NEW:
            List(n->b);
            break;
        case N_MEMBER:
            Text(n->text);
            break;
        case N_IF:
            break;
        default:
            out += ' ';
            Node(n->b);
            break;
        }
        out += ')';
    }

    // A node that is no link of a chain.
    void Single(const zelph::Node* n)
    {
        // A missing child is written "-", so each child keeps its position in the output.
        if (!n) {
            out += "-";
            return;
        }
        out += '(';
        out += KindName(n->kind);
        switch (n->kind) {
        case N_ASSIGN:
            out += ' ';
            out += TokenName(n->op);
            Children(n, 2);
            break;
        case N_POSTFIX:
        case N_UNARY:
            out += ' ';
            out += TokenName(n->op);
            Children(n, 1);
            break;
        case N_WITH:
            Children(n, 2);
            break;
        case N_CONDITIONAL:
        case N_IF:
            Children(n, 3);
            break;
        case N_WHILE:
        case N_DO:
            Children(n, 2);
            break;
        case N_NAME:
        case N_STRING:
        case N_CONTINUE:
        case N_BREAK:
            // The text is written only when it is set, as for a break without a label.
            if (n->text)
                Text(n->text);
            break;
        case N_NUMBER: {
            char buffer[64];
            // to_chars without a format gives the shortest text that reads back as the same
            // double; 64 characters hold any such text.
            auto r = std::to_chars(buffer, buffer + sizeof buffer, n->number);
            out += ' ';
            out.append(buffer, r.ptr);
            break;
        }
        case N_INTEGER:
            out += ' ' + std::to_string(n->integer);
            break;
        case N_REGEXP:
            Text(n->regexp->pattern);
            out += ' ' + std::to_string(n->regexp->flags);
            break;
        case N_ARRAY:
        case N_OBJECT:
        case N_BLOCK:
            List(n->a);
            break;
        case N_FUNCTION_BINDING:
            Text(n->text);
            Text(n->text2);
            Text(n->text3);
            break;
        case N_VAR:
            // A nonzero op marks the declaration with " top".
            out += n->op ? " top" : "";
            List(n->a);
            break;
        case N_VAR_DECL:
            Text(n->text);
            if (n->a) {
                out += ' ';
                Node(n->a);
            }
            break;
        case N_ITEM:
            // The item's role is read from its fields. A nonzero op marks a property, whose key is
            // an integer when op is TK_INTEGER and a text otherwise.
            if (n->op) {  // an object property
                if (n->op == TK_INTEGER)
                    out += ' ' + std::to_string(n->integer);
                else
                    Text(n->text);
                out += ' ';
                Node(n->a);
            } else if (n->text) {  // a catch clause
                Text(n->text);
                Children(n, 2);
            } else if (n->b || n->a) {  // a case clause
                out += ' ';
                Node(n->a);
                List(n->b);
            }
            break;
        case N_EXPR_STMT:
        case N_RETURN:
        case N_THROW:
            Children(n, 1);
            break;
        case N_FOR:
            out += ' ';
            Node(n->a);
            // Writes a here, then b through e as indexes 1 to 4.
            Children(n, 5, 1);
            break;
        case N_FOR_IN:
            Children(n, 4);
            break;
        case N_TRY:
            out += ' ';
            Node(n->a);
            out += " (catches";
            List(n->b);
            out += ") ";
            Node(n->c);
            break;
        case N_SWITCH:
            out += ' ';
            Node(n->a);
            List(n->b);
            break;
        case N_LABEL:
            Text(n->text);
            Children(n, 1);
            break;
        case N_FUNCTION:
            Text(n->text);
            Text(n->text2);
            out += " (params";
            List(n->a);
            out += ")";
            // A nonzero op adds the " arguments" mark.
            if (n->op)
                out += " arguments";
            List(n->b);
            break;
        default:
            break;
        }
        out += ')';
    }

    // Writes the text between quotes exactly as it is, with no escaping.
    void Text(const char* t)
    {
        out += " \"";
        out += t;
        out += '"';
    }
    void Children(const zelph::Node* n, int count, int from = 0)
    {
        // Only the children the kind has: the other fields may hold texts or numbers.
        for (int i = from; i < count; ++i) {
            out += ' ';
            // Indexes 0 to 4 pick a to e; for example, Children(n, 5, 1) writes b, c, d and e.
            Node(i == 0 ? n->a : i == 1 ? n->b : i == 2 ? n->c : i == 3 ? n->d : n->e);
        }
    }
    void List(const zelph::Node* first)
    {
        // Siblings are linked through next, and each one is preceded by a space.
        for (const zelph::Node* n = first; n; n = n->next) {
            out += ' ';
            Node(n);
        }
    }

    std::vector<const zelph::Node*> chain_;
};

} // namespace

const char* TokenName(int kind)
{
    // The table is indexed by kind - TK_END, so its order must follow the token kinds from TK_END
    // through TK_UNDEFINED.
    static const char* const named[] = {
        "end", "integer", "number", "string", "name", "break", "continue", "delete", "else", "for",
        "function", "if", "in", "new", "return", "this", "typeof", "var", "void", "while", "with",
        "case", "catch", "class", "const", "debugger", "default", "do", "enum", "export", "extends",
        "finally", "import", "super", "switch", "throw", "try", "null", "true", "false", "==",
        "!=", "<=", ">=", "&&", "||", "++", "--", "*=", "/=", "%=", "+=", "-=", "&=", "^=",
        "|=", "<<=", "<<", ">>", ">>>", ">>=", ">>>=", "===", "!==", "undefined",
    };
    // Each single-character kind has its own two-byte slot, zeroed by static initialization, so
    // the returned text ends after its one character and stays the same for each call; for
    // example, '+' gives "+".
    static char single[128][2];
    if (kind >= TK_END && kind <= TK_UNDEFINED)
        return named[kind - TK_END];
    if (kind > 0 && kind < 128) {
        single[kind][0] = static_cast<char>(kind);
        return single[kind];
    }
    // Zero, negatives and values of 128 or more outside the named range give "?".
    return "?";
}

std::string DumpNode(const Node* n)
{
    // A new Dumper is made for each call, so chain_ starts empty and out holds only this tree.
    Dumper d;
    d.Node(n);
    return d.out;
}

std::string DumpList(const Node* first)
{
    std::string out;
    // Writes one line per statement of the next-linked list, each ended by "\n".
    for (const Node* n = first; n; n = n->next)
        out += DumpNode(n) + "\n";
    return out;
}

} // namespace zelph
