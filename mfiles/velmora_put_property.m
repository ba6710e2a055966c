function varargout = velmora_put_property(device, name, values, varargin)
  %VELMORA_PUT_PROPERTY  Write one property of a Tango device.
  %   VELMORA_PUT_PROPERTY(DEV, NAME, VALUES) writes property NAME with VALUES, a cell of char rows (a
  %   single char row is one value). With {} the property has no values: the database then holds
  %   none, as after VELMORA_DELETE_PROPERTY. The write keeps what was there: a value the database
  %   cannot store is refused before anything is sent (velmora:invalid_value), and a write the
  %   database refuses all the same is undone (the error's message says so).
  %
  %   Only the properties named change, though the Tango database server deletes by patterns of
  %   the names ('_' and '%' in them match other characters): what else its delete reaches is
  %   written back as it was.
  %
  %   A failure raises an error with the identifier velmora:<reason>; a name that is not a non-empty
  %   text, or values that are not texts, raise velmora:invalid_argument.
  %
  %   Example:
  %     >> velmora_put_property('sys/tg_test/1', 'velmora_example', {'1', 'two'})
  %     >> v = velmora_property('sys/tg_test/1', 'velmora_example');
  %     >> disp(v{2})
  %     two
  %     >> velmora_delete_property('sys/tg_test/1', 'velmora_example')
  %
  %
  %   See also VELMORA_PROPERTY, VELMORA_DELETE_PROPERTY, VELMORA_LAST_ERROR.
  check_count(nargin, 3, 3);
  if nargout > 0, check_outputs(nargout, 0); end
  try
    velmora_engine('put_device_properties', name_arg(device, 'the device name'), struct('name', {property_name(name)}, 'value', {property_values(values)}));
  catch err
    raise(err);
  end
end
