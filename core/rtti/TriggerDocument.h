// The document form of one trigger instance: its connections as children of
// a "TRIGGER" element inside an object's "TRIGGERS" element.
//
//   <TRIGGER connections="2" name="OnClick">
//     <FUNCTION GUID="..." ID="0.void Show()" Scope="CPanel" empty="0"/>
//     <FUNCTION empty="1"/>
//   </TRIGGER>
//
// A bound connection stores its target's identifier text ("GUID"; the tag
// word is not written), the method's signature text ("ID") and the name of
// the class that declares the method ("Scope"); any other connection is
// stored as empty. Reading finds the method in the class of the live target
// object, or in the class named by "Scope" when the target is not loaded
// yet, and binds it with the reading hierarchy's tag in the identifier's tag
// word; a connection that does not resolve comes back unbound in the same
// position, so the number and order of connections survive.
#pragma once

#include <cstdint>

namespace Orvex {

class ITrigger;
class IXMLNode;

// Names the element "TRIGGER" and writes the trigger's name, its connection
// count and one "FUNCTION" child per connection.
void WriteTriggerDocument(ITrigger& trigger, IXMLNode& element);

// Drops the trigger's connections, then reads them back from the element.
// False (with no connection) when the element is not a "TRIGGER" of the
// trigger's own name. tag: the tag byte of the hierarchy that reads.
bool ReadTriggerDocument(ITrigger& trigger, const IXMLNode& element, uint32_t tag);

} // namespace Orvex
