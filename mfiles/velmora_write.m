function velmora_write(device, attributes, values)
  %VELMORA_WRITE  Write attributes of a Tango device.
  %   VELMORA_WRITE(DEV, ATTR, VALUE) writes VALUE to the scalar attribute ATTR of device DEV (of type
  %   DevShort, DevLong or DevDouble). A double (or a logical) is converted to the attribute's type
  %   (int16 for DevShort, int32 for DevLong): a value that type cannot hold exactly (not a whole
  %   number, NaN, out of range) is refused with the error velmora:invalid_value before anything is
  %   sent.
  %
  %   VELMORA_WRITE(DEV, {A1, A2, ...}, {V1, V2, ...}) writes several attributes in one call. Every
  %   value is checked first: when one is refused (wrong type, out of range...), none is written. A
  %   value the device itself refuses fails the call, but Tango devices still write the others
  %   they accept; VELMORA_LAST_ERROR names the attribute that failed.
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     velmora_write('sys/tg_test/1', 'long_scalar', 5)
  %     velmora_write('sys/tg_test/1', {'short_scalar', 'double_scalar'}, {7, 2.5})
  %
  %   See also VELMORA_READ, VELMORA_ATTRIBUTE_CONFIG, VELMORA_LAST_ERROR.
  if ~iscell(attributes)
    what = describe(device, 'attribute', attributes);
    gateway(what, 7, device, attributes, typed(values, shape_of(device, 'attribute', attributes), what));
    return;
  end
  if ~iscell(values) || numel(values) ~= numel(attributes)
    refuse('invalid_argument', 'velmora_write: one value in a cell per attribute');
  end
  list = struct('name', reshape(attributes, 1, []), 'value', []);
  for k = 1:numel(list)
    what = describe(device, 'attribute', list(k).name);
    list(k).value = typed(values{k}, shape_of(device, 'attribute', list(k).name), what);
  end
  gateway(describe(device), 8, device, list);
end
