function polled = velmora_is_attribute_polled(device, attribute)
  %VELMORA_IS_ATTRIBUTE_POLLED  Whether an attribute of a Tango device is polled.
  %   POLLED = VELMORA_IS_ATTRIBUTE_POLLED(DEV, NAME) is true when the device polls attribute NAME (false for a
  %   name it does not have).
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     p = velmora_is_attribute_polled('sys/tg_test/1', 'double_scalar')
  %
  %   See also VELMORA_POLL_ATTRIBUTE, VELMORA_ATTRIBUTE_POLL_PERIOD, VELMORA_LAST_ERROR.
  polled = gateway(describe(device, 'attribute', attribute), 29, device, attribute);
end
