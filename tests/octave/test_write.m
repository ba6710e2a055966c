function test_write()
  % Attribute writing through tags 7 (one) and 8 (several), against TangoTest; PyTango sets the
  % values before and reads the set values after.
  dev = getenv('VELMORA_TT_NODB');
  check('VELMORA_TT_NODB names the TangoTest device', ~isempty(dev));

  % Old values unlike the ones written below, so that a write that did not happen shows.
  peer_values(dev, {'for n in ("short_scalar_w", "long_scalar_w", "long_scalar", "short_scalar"):'
                    '    d.write_attribute(n, 11)'
                    'for n in ("double_scalar_w", "double_scalar"):'
                    '    d.write_attribute(n, 0.5)'});

  % Tag 7: each supported scalar type, write-only and read-write attributes.
  writes = {
    'short_scalar_w',   int16(-32768)
    'long_scalar_w',    int32(2147483647)
    'double_scalar_w',  -0.125
    'long_scalar',      int32(-2147483648)
  };
  for k = 1:rows(writes)
    [attr, value] = writes{k, :};
    velmora(int16(7), dev, attr, value);
    check_ok(['tag 7 writes ' attr]);
  end
  unset = false;
  try
    r = velmora(int16(7), dev, 'double_scalar_w', -0.125);
  catch
    unset = true;
  end
  check('a write leaves output 0 unset', unset);
  check_ok('a write asked for an output still succeeds');

  % Tag 8: two attributes in one call.
  list = struct('name', {'short_scalar', 'double_scalar'}, 'value', {int16(-7), 1e300});
  velmora(int16(8), dev, list);
  check_ok('tag 8 writes two attributes');
  velmora(int16(8), dev, struct('name', cell(1, 0), 'value', cell(1, 0)));
  check_ok('tag 8 with a 1-by-0 list writes nothing and succeeds');

  % Refusals of tag 7: nothing reaches the device (the final read shows short_scalar_w untouched).
  cant = @(attr) ['could not write attribute ' attr ' on device ' dev];
  conv = {'invalid argin specified', 'failed to extract data from argin'};
  type = {'unexpected TANGO data type', 'failed to extract data from argin'};
  scalar_only = 'unsupported TANGO data type for scalar attribute';
  refusals = {
    % attribute           value              reasons                                  descriptions
    'long_scalar_w',      42,                {conv{1}, cant('long_scalar_w')},        {'1-by-1 int32 array expected', conv{2}}
    'short_scalar_w',     int32(5),          {conv{1}, cant('short_scalar_w')},       {'1-by-1 int16 array expected', conv{2}}
    'double_scalar_w',    single(5),         {conv{1}, cant('double_scalar_w')},      {'1-by-1 double array expected', conv{2}}
    'double_scalar_w',    sparse(5),         {conv{1}, cant('double_scalar_w')},      {'1-by-1 double array expected (full, not sparse)', conv{2}}
    'short_scalar_w',     int16([5 6]),      {conv{1}, cant('short_scalar_w')},       {'1-by-1 int16 array expected', conv{2}}
    'short_scalar_w',     int16([]),         {conv{1}, cant('short_scalar_w')},       {'1-by-1 int16 array expected', conv{2}}
    'long_scalar_w',      int32([5; 6]),     {conv{1}, cant('long_scalar_w')},        {'1-by-1 int32 array expected', conv{2}}
    'float_scalar',       single(5),         {type{1}, cant('float_scalar')},         {scalar_only, type{2}}
    'string_scalar',      'text',            {type{1}, cant('string_scalar')},        {scalar_only, type{2}}
    'boolean_scalar',     uint16(1),         {type{1}, cant('boolean_scalar')},       {scalar_only, type{2}}
    'ushort_scalar',      uint16(5),         {type{1}, cant('ushort_scalar')},        {scalar_only, type{2}}
    'ulong_scalar',       uint32(5),         {type{1}, cant('ulong_scalar')},         {scalar_only, type{2}}
    'long64_scalar',      int32(5),          {type{1}, cant('long64_scalar')},        {scalar_only, type{2}}
    'double_spectrum',    [1 2 3],           {type{1}, cant('double_spectrum')},      {'unsupported TANGO data type for attribute <double_spectrum>', type{2}}
    'short_image',        int16(5),          {type{1}, cant('short_image')},          {'unsupported TANGO data type for attribute <short_image>', type{2}}
    'short_scalar_ro',    int16(5),          {'API_AttrNotWritable'},                 {['attribute short_scalar_ro of ' dev ' is not writable']}
    'short_scalar_rww',   int16(5),          {'API_AttrNotWritable'},                 {['attribute short_scalar_rww of ' dev ' is not writable']}
    'double_spectrum_ro', [1 2],             {'API_AttrNotWritable'},                 {['attribute double_spectrum_ro of ' dev ' is not writable']}
    'Short_Scalar_W',     int16(5),          {'API_AttrNotFound'},                    {['Short_Scalar_W is not a valid ' dev ' attribute']}
    'no_such',            int16(5),          {'API_AttrNotFound'},                    {['no_such is not a valid ' dev ' attribute']}
  };
  for k = 1:rows(refusals)
    [attr, value, reasons, descs] = refusals{k, :};
    r = velmora(int16(7), dev, attr, value);
    check_failed(sprintf('tag 7 refuses %s %s for %s', class(value), mat2str(size(value)), attr), ...
                 r, reasons, descs);
  end
  r = velmora(int16(7), dev, 'short_scalar_w');
  check_failed('tag 7 without a value', r, {'internal error', ['failed to write attribute short_scalar_w on ' dev]}, ...
               {'invalid argument position specified', 'argin is missing'});
  bad = strrep(dev, 'sys/tg_test/1', 'sys/tg_test/none');
  r = velmora(int16(7), bad, 'short_scalar_w', int16(5));
  check_failed('tag 7 on a device that cannot be opened', r, ...
               {'*', ['failed to write attribute short_scalar_w on ' bad]}, {'could not obtain a valid device reference'});

  % Refusals of tag 8: the first element is fine, the second is not, and neither is written.
  field = @(name) ['struct should contain a field named ''' name ''''];
  lists = {
    % second name        second value     reasons                                  descriptions
    % Octave hands a field never set in one element over as []
    'double_scalar_w',   [],              {conv{1}, cant('double_scalar_w')},      {'1-by-1 double array expected', conv{2}}
    'double_scalar_w',   int32(5),        {conv{1}, cant('double_scalar_w')},      {'1-by-1 double array expected', conv{2}}
    'double_scalar_w',   sparse(1, 4e6),  {conv{1}, cant('double_scalar_w')},      {'1-by-1 double array expected (full, not sparse)', conv{2}}
    'double_spectrum',   [1 2],           {type{1}, cant('double_spectrum')},      {'unsupported TANGO data type for attribute <double_spectrum>', type{2}}
    'no_such',           5,               {'API_AttrNotFound'},                    {['no_such is not a valid ' dev ' attribute']}
    'short_scalar_rww',  int16(5),        {'API_AttrNotWritable'},                 {['attribute short_scalar_rww of ' dev ' is not writable']}
    ['abc'; 'def'],      5,               {'invalid argin specified'},             {'1-by-n char array expected for field ''name'''}
    5,                   5,               {'invalid argin specified'},             {'1-by-n char array expected for field ''name'''}
  };
  for k = 1:rows(lists)
    [name, value, reasons, descs] = lists{k, :};
    x = struct('name', {'short_scalar_w', name}, 'value', {int16(100 + k), value});
    r = velmora(int16(8), dev, x);
    check_failed(sprintf('tag 8 refuses a list whose second element is bad (case %d)', k), r, reasons, descs);
  end
  r = velmora(int16(8), dev, struct('name', {'short_scalar_w', 'long_scalar_w'}));
  check_failed('tag 8 list without values', r, {'invalid argin specified'}, {field('value')});
  r = velmora(int16(8), dev, struct('value', {int16(5), int32(5)}));
  check_failed('tag 8 list without names', r, {'invalid argin specified'}, {field('name')});
  list_refused = {'invalid argument specified', 'invalid argin specified'};
  list_descs = {'1-by-n struct array expected', 'invalid attribute list specified (wrong type or dims)'};
  r = velmora(int16(8), dev, struct('name', {'short_scalar_w'; 'long_scalar_w'}, 'value', {int16(5); int32(5)}));
  check_failed('tag 8 with a 2-by-1 struct', r, list_refused, list_descs);
  r = velmora(int16(8), dev, {'short_scalar_w', int16(5)});
  check_failed('tag 8 with a cell', r, list_refused, list_descs);
  r = velmora(int16(8), bad, struct('name', 'short_scalar_w', 'value', int16(5)));
  check_failed('tag 8 on a device that cannot be opened', r, ...
               {'*', ['failed to write attributes on ' bad]}, {'could not obtain a valid device reference'});

  % A list the device refuses in part: the stack says which attribute failed and why, in the device's
  % own words, under an entry naming it; what it accepted is written.
  fix = getenv('VELMORA_FIX_NODB');
  r = velmora(int16(8), fix, struct('name', {'kept_w', 'refused_w'}, 'value', {2.5, 3.5}));
  check_failed('tag 8: one element refused by the device', r, ...
               {'VELMORA_Refused', 'refused_w failed', 'API_AttributeFailed', 'write_attributes failed'}, ...
               {'writes refused on purpose', ['attribute refused_w, element 2 of the call, failed on device ' fix], ...
                'Failed to execute DeviceProxy::write_attributes on device test/velmora/1, object(s) refused_w', ...
                ['failed to execute write_attributes on device ' fix]});
  e = stack();
  check_equal('the refused element''s entry comes from the handler', e(2).origin, 'Velmora::write_attributes');
  k = velmora(int16(5), fix, 'kept_w');
  check_equal('the accepted element was written', k.value, [2.5 2.5]);
  r = velmora(int16(7), fix, 'refused_w', 1.5);
  check_failed('tag 7: the device''s reason first', r, {'VELMORA_Refused', 'API_AttributeFailed', 'write_attribute failed'});

  % What the device holds now: every successful write, and nothing of the refused ones.
  p = peer_values(dev, {'for n in ("short_scalar_w", "long_scalar_w", "double_scalar_w", "long_scalar",'
                        '          "short_scalar", "double_scalar"):'
                        '    out(n, d.read_attribute(n).w_value)'});
  for k = 1:rows(writes)
    [attr, value] = writes{k, :};
    check_equal(['PyTango reads what tag 7 wrote to ' attr], cast(p.(attr), class(value)), value);
  end
  check_equal('PyTango reads the first of the tag 8 list', int16(p.short_scalar), int16(-7));
  check_equal('PyTango reads the second of the tag 8 list', p.double_scalar, 1e300);
  % short_scalar_w was last written by tag 7; each refused call above carried another value.
  check_equal('no refused call wrote short_scalar_w', int16(p.short_scalar_w), int16(-32768));
end
