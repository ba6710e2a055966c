function varargout = velmora_put_properties(device, props, varargin)
  %VELMORA_PUT_PROPERTIES  Write properties of a Tango device.
  %   VELMORA_PUT_PROPERTIES(DEV, PROPS) writes the properties of PROPS, a struct array with the fields
  %   name (a char row) and value (a cell of char rows, {} for none; a single char row is one value),
  %   in one call: when one element is refused, none is written. An empty PROPS writes nothing. The
  %   write keeps what was there: what the database cannot store is refused before anything is sent
  %   (velmora:invalid_value), and a write the database refuses all the same is undone, each property
  %   put back as it was (the error's message says so).
  %
  %   Only the properties named change, though the Tango database server deletes by patterns of
  %   the names ('_' and '%' in them match other characters): what else its delete reaches is
  %   written back as it was.
  %
  %   A failure raises an error with the identifier velmora:<reason>; a name that is not a non-empty
  %   text, or values that are not texts, raise velmora:invalid_argument.
  %
  %   Example:
  %     >> velmora_put_properties('sys/tg_test/1', struct('name', {'velmora_a', 'velmora_b'}, 'value', {{'1'}, {'x', 'y'}}))
  %     >> v = velmora_property('sys/tg_test/1', 'velmora_b');
  %     >> disp(v{2})
  %     y
  %     >> velmora_delete_properties('sys/tg_test/1', {'velmora_a', 'velmora_b'})
  %
  %
  %   See also VELMORA_PUT_PROPERTY, VELMORA_PROPERTIES, VELMORA_LAST_ERROR.
  check_count(nargin, 2, 2);
  if nargout > 0, check_outputs(nargout, 0); end
  device = name_arg(device, 'the device name');
  props = property_structs(props);
  if isempty(props), return; end
  try
    velmora_engine('put_device_properties', device, props);
  catch err
    raise(err);
  end
end
